# Shared compile settings and warnings, linked by every target of the project.
add_library(bw_settings INTERFACE)
target_compile_features(bw_settings INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_definitions(bw_settings INTERFACE
    QT_NO_KEYWORDS
    BW_VERSION="${PROJECT_VERSION}")

add_library(bw_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(bw_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
    if(BW_WARNINGS_AS_ERRORS)
        target_compile_options(bw_warnings INTERFACE -Werror)
    endif()
elseif(MSVC)
    target_compile_options(bw_warnings INTERFACE /W4 /utf-8)
    if(BW_WARNINGS_AS_ERRORS)
        target_compile_options(bw_warnings INTERFACE /WX)
    endif()
endif()
target_link_libraries(bw_settings INTERFACE bw_warnings)

if(BW_SANITIZE)
    target_compile_options(bw_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(bw_settings INTERFACE -fsanitize=address,undefined)
endif()
