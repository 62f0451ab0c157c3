# QScintilla for Qt 6, the SQL editor's text control, as the imported target Bw::QScintilla. Debian
# ships it without a CMake package (libqscintilla2-qt6-dev: headers under the Qt include folder, the
# library libqscintilla2_qt6); other systems may install it elsewhere, so both the Qt folders and the
# usual prefixes are searched, and QSCINTILLA_ROOT may point at an installation.
get_target_property(_bw_qt_core_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
set(_bw_qsci_hints)
foreach(dir IN LISTS _bw_qt_core_includes)
    get_filename_component(parent "${dir}" DIRECTORY)
    list(APPEND _bw_qsci_hints "${dir}" "${parent}")
endforeach()
find_path(QSCINTILLA_INCLUDE_DIR Qsci/qsciscintilla.h
    HINTS ${QSCINTILLA_ROOT} ${_bw_qsci_hints}
    PATH_SUFFIXES include include/qt6 qt6)
find_library(QSCINTILLA_LIBRARY
    NAMES qscintilla2_qt6 qscintilla2-qt6 qscintilla2
    HINTS ${QSCINTILLA_ROOT}
    PATH_SUFFIXES lib lib64)
if(NOT QSCINTILLA_INCLUDE_DIR OR NOT QSCINTILLA_LIBRARY)
    message(FATAL_ERROR "QScintilla for Qt 6 was not found (Debian: libqscintilla2-qt6-dev; "
                        "or set QSCINTILLA_ROOT). Include folder: ${QSCINTILLA_INCLUDE_DIR}, "
                        "library: ${QSCINTILLA_LIBRARY}")
endif()
message(STATUS "QScintilla: ${QSCINTILLA_LIBRARY}")
add_library(Bw::QScintilla UNKNOWN IMPORTED)
set_target_properties(Bw::QScintilla PROPERTIES
    IMPORTED_LOCATION "${QSCINTILLA_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${QSCINTILLA_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES Qt6::Widgets)
if(WIN32)
    set_property(TARGET Bw::QScintilla APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS QSCINTILLA_DLL)
endif()
