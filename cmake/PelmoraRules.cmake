# The rules every target of the project is built by, stated once.

# Warnings, warnings as errors on request, and the Qt strictness switches.
# Every target links it PRIVATE, so nothing of it leaks to what links that target.
add_library(pelmora_rules INTERFACE)
target_compile_features(pelmora_rules INTERFACE cxx_std_20)
target_compile_definitions(pelmora_rules INTERFACE
    # Nothing deprecated up to and including Qt 6.4 may be used.
    QT_DISABLE_DEPRECATED_BEFORE=0x060500
    # A connect may not narrow a signal's argument into a slot's parameter.
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    # No silent conversions between bytes, text and addresses.
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_FOREACH
    QT_NO_JAVA_STYLE_ITERATORS)
if(MSVC)
    # The sources hold Japanese text literals in UTF-8.
    target_compile_options(pelmora_rules INTERFACE /W4 /utf-8 /permissive- /Zc:__cplusplus
                           $<$<BOOL:${PELMORA_WERROR}>:/WX>)
else()
    target_compile_options(pelmora_rules INTERFACE -Wall -Wextra -Wpedantic
                           $<$<BOOL:${PELMORA_WERROR}>:-Werror>)
endif()
# Hardened as Debian builds its packages: checked buffer functions where the
# compiler optimises, and relocations read-only once the program is loaded.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT MSVC)
    target_compile_definitions(pelmora_rules INTERFACE
                               $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    target_link_options(pelmora_rules INTERFACE LINKER:-z,relro LINKER:-z,now)
endif()

# pelmora_layer_headers(<target> <layer>)
#
# Makes the headers among <target>'s sources includable as "<layer>/<name>.h",
# and nothing else of src/: each header gets a one-line forwarding header in the
# build tree, whose folder becomes the target's public include path. A target
# that links another layer sees that layer's headers; one that does not, cannot
# include them. The sources stay where they are.
function(pelmora_layer_headers target layer)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(root "${CMAKE_CURRENT_BINARY_DIR}/include")
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.h$")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE
                   OUTPUT_VARIABLE header)
        cmake_path(GET source FILENAME name)
        # Relative where it can be, so that compiler caches find one copy of a tree in another.
        cmake_path(RELATIVE_PATH header BASE_DIRECTORY "${root}/${layer}" OUTPUT_VARIABLE relative)
        if(NOT IS_ABSOLUTE "${relative}")
            set(header "${relative}")
        endif()
        file(CONFIGURE OUTPUT "${root}/${layer}/${name}"
             CONTENT "#pragma once\n#include \"${header}\"\n" @ONLY)
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "$<BUILD_INTERFACE:${root}>")
    else()
        target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${root}>")
    endif()
endfunction()

