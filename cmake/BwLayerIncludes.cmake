cmake_minimum_required(VERSION 3.22)

# Checks that the units of one layer of src/ include only their own layer and the layers below it.
# Run by the build before the layer compiles: cmake -DLAYER=db -DALLOWED=core,log,...,db
# -DSOURCE_DIR=<src> -DSTAMP=<file> -P BwLayerIncludes.cmake. Includes without a folder (generated
# Designer headers, system headers in quotes) are not layers and pass.
string(REPLACE "," ";" allowed "${ALLOWED}")
file(GLOB units "${SOURCE_DIR}/${LAYER}/*.h" "${SOURCE_DIR}/${LAYER}/*.cpp")
set(refused)
foreach(unit IN LISTS units)
    file(STRINGS "${unit}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*$" "\\1" folder "${line}")
        if(IS_DIRECTORY "${SOURCE_DIR}/${folder}" AND NOT folder IN_LIST allowed)
            file(RELATIVE_PATH name "${SOURCE_DIR}" "${unit}")
            string(STRIP "${line}" line)
            list(APPEND refused "  ${name}: ${line}")
        endif()
    endforeach()
endforeach()
if(refused)
    list(JOIN refused "\n" text)
    message(FATAL_ERROR "The ${LAYER} layer may include only ${ALLOWED}; these includes reach above it:\n${text}")
endif()
file(WRITE "${STAMP}" "")
