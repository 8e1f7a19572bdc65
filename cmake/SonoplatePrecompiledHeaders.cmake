# Precompiled headers. Nearly every translation unit parses the same large headers (JUCE's module headers,
# GoogleTest and the standard library), and parsing them was most of a cold build. One small owner target
# per family precompiles them; every target of the family reuses its header instead of building its own:
#   std         the standard headers, for what may not include JUCE or GoogleTest
#   juce        std and the JUCE module headers this build compiles
#   tests_std   std and GoogleTest
#   tests_juce  juce and GoogleTest
# Reuse needs the same compile switches for owner and consumers: the owners link just what their family
# includes, and a consumer may add definitions that the precompiled headers never use.

option (SONOPLATE_PRECOMPILE_HEADERS "Precompile the JUCE, GoogleTest and standard headers" ON)

# Unity builds: most of a translation unit's time goes to instantiating and emitting the same inline
# JUCE, GoogleTest and standard-library code again, so the sources of a library or test program are
# compiled a few at a time in one unit. Sources must therefore not clash in their file-local names.
option (SONOPLATE_UNITY_BUILD "Compile the sources of each library and test program a few at a time" ON)
set (SONOPLATE_UNITY_BATCH 8 CACHE STRING "Sources per unit of a unity build")

function (sonoplate_unity target)
    # Not in the fuzz build: a fuzz target links only the objects of a library it reaches, and a unit of
    # several sources reaches JUCE modules that build leaves out.
    if (SONOPLATE_UNITY_BUILD AND NOT SONOPLATE_FUZZ)
        # At the end of the folder, when every source and its properties are known (a deferred call
        # reads its variables when it runs, so the name is written into it now).
        cmake_language (EVAL CODE "cmake_language (DEFER CALL sonoplate_unity_units [[${target}]])")
        # A test fixture in an anonymous namespace is fine in its own file, which is no longer the main
        # file of the unit.
        if (CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options (${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()

# The units of a unity build. CMake's own name each source by its absolute path, so a clone in another
# folder missed the compiler cache for every unit; these name them from the checkout's root, which the
# compile line gives as a path the cache sees relative to the checkout. A target whose UNITY_BUILD is OFF,
# and sources compiled alone, without the precompiled header or with switches of their own, keep their
# own translation units.
function (sonoplate_unity_units target)
    get_target_property (unity ${target} UNITY_BUILD)
    if (unity STREQUAL "OFF")
        return()
    endif()
    get_target_property (sources ${target} SOURCES)
    set (units "")
    set (included "")
    set (content "")
    set (count 0)
    set (folder "${CMAKE_CURRENT_BINARY_DIR}/${target}-unity")
    foreach (source IN LISTS sources)
        get_filename_component (path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        if (NOT path MATCHES "\\.cpp$")
            continue()
        endif()
        file (RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${path}")
        get_source_file_property (alone "${path}" SKIP_UNITY_BUILD_INCLUSION)
        get_source_file_property (plain "${path}" SKIP_PRECOMPILE_HEADERS)
        get_source_file_property (generated "${path}" GENERATED)
        if (alone OR plain OR generated OR relative MATCHES "^\\.\\.")
            continue()
        endif()
        # A source with switches of its own compiles alone, as in CMake's unity builds.
        set (own FALSE)
        foreach (property IN ITEMS COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
            get_source_file_property (value "${path}" ${property})
            if (value)
                set (own TRUE)
            endif()
        endforeach()
        if (own)
            continue()
        endif()
        string (APPEND content "#include \"${relative}\"\n")
        list (APPEND included "${path}")
        math (EXPR count "${count} + 1")
        if (count EQUAL SONOPLATE_UNITY_BATCH)
            list (LENGTH units index)
            file (CONFIGURE OUTPUT "${folder}/unit_${index}.cpp" CONTENT "${content}")
            list (APPEND units "${folder}/unit_${index}.cpp")
            set (content "")
            set (count 0)
        endif()
    endforeach()
    if (count GREATER 0)
        list (LENGTH units index)
        file (CONFIGURE OUTPUT "${folder}/unit_${index}.cpp" CONTENT "${content}")
        list (APPEND units "${folder}/unit_${index}.cpp")
    endif()
    if (NOT units)
        return()
    endif()
    set_source_files_properties (${included} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources (${target} PRIVATE ${units})
    target_include_directories (${target} PRIVATE "${PROJECT_SOURCE_DIR}")
endfunction()

# sonoplate_compile_alone (<source>...): sources of the current folder whose file-local names clash with
# another source's of their target, compiled outside the unity build.
function (sonoplate_compile_alone)
    set_source_files_properties (${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

set (SONOPLATE_PCH_STD
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <functional> <limits> <map> <memory>
    <mutex> <optional> <set> <span> <string> <string_view> <thread> <tuple> <utility> <vector>)

# Targets that only ever link these (and what they link) may not see JUCE's headers.
set (SONOPLATE_PCH_NOT_JUCE
    sonoplate::templates sonoplate::framework sonoplate::products sonoplate::test_support sonoplate::test_display
    benchmark::benchmark benchmark::benchmark_main GTest::gtest GTest::gmock GTest::gtest_main)

function (sonoplate_pch_owner family)
    set (owner sonoplate-pch-${family})
    if (TARGET ${owner})
        return()
    endif()
    set (source "${PROJECT_BINARY_DIR}/precompiled/${family}.cpp")
    file (CONFIGURE OUTPUT "${source}" CONTENT "// Owner of the ${family} precompiled header.\n")
    add_library (${owner} OBJECT "${source}")
    target_compile_features (${owner} PRIVATE cxx_std_20)
    set (headers ${SONOPLATE_PCH_STD})
    if (family MATCHES "juce$")
        target_link_libraries (${owner} PRIVATE sonoplate::juce)
        # Only the modules this build compiles (the fuzz build leaves some out).
        get_target_property (modules sonoplate_juce SONOPLATE_JUCE_MODULES)
        foreach (module IN ITEMS juce_core juce_events juce_data_structures juce_graphics juce_gui_basics)
            if (module IN_LIST modules)
                list (APPEND headers "<${module}/${module}.h>")
            endif()
        endforeach()
    endif()
    if (family MATCHES "^tests")
        target_link_libraries (${owner} PRIVATE GTest::gtest GTest::gmock)
        list (APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    target_precompile_headers (${owner} PRIVATE ${headers})
    sonoplate_warnings (${owner})
endfunction()

# sonoplate_precompile (<target> <family>|AUTO [LINKS targets...])
# Gives a library or program of ours its family's precompiled header and the unity build.
# AUTO picks the family from the links: juce unless every one is in SONOPLATE_PCH_NOT_JUCE, tests_ when
# GoogleTest is among them.
function (sonoplate_precompile target family)
    sonoplate_unity (${target})
    # GCC only: ccache reuses clang's precompiled headers (the fuzz build) only within one checkout, so a
    # fresh clone with a warm cache would compile everything that uses them again.
    if (NOT SONOPLATE_PRECOMPILE_HEADERS OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    cmake_parse_arguments (ARG "" "" "LINKS" ${ARGN})
    if (family STREQUAL "AUTO")
        set (family std)
        foreach (link IN LISTS ARG_LINKS)
            if (SONOPLATE_WITH_JUCE AND NOT link IN_LIST SONOPLATE_PCH_NOT_JUCE)
                set (family juce)
            endif()
        endforeach()
        foreach (link IN LISTS ARG_LINKS)
            if (link MATCHES "^(GTest::|sonoplate::test_support)")
                set (family tests_${family})
                break()
            endif()
        endforeach()
    endif()
    sonoplate_pch_owner (${family})
    target_precompile_headers (${target} REUSE_FROM sonoplate-pch-${family})
endfunction()
