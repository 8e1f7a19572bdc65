# Helpers shared by every folder: one static library per src folder, one test program per tests folder.

# sonoplate_add_library (<folder> [JUCE] [LINK targets...])
# Builds src/<folder>/*.cpp (recursively) into sonoplate_<folder>, alias sonoplate::<folder>.
# Sources are globbed so that a new file needs no edit here.
function (sonoplate_add_library folder)
    cmake_parse_arguments (ARG "JUCE" "" "LINK" ${ARGN})
    file (GLOB_RECURSE sources CONFIGURE_DEPENDS
          "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
    file (GLOB_RECURSE headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    set (target sonoplate_${folder})
    if (sources)
        add_library (${target} STATIC ${sources} ${headers})
        set (scope PUBLIC)
    else()
        add_library (${target} INTERFACE)
        set (scope INTERFACE)
    endif()
    add_library (sonoplate::${folder} ALIAS ${target})
    target_compile_features (${target} ${scope} cxx_std_20)
    # Headers are included as "<folder>/Header.h" from anywhere.
    target_include_directories (${target} ${scope} "${PROJECT_SOURCE_DIR}/src")
    if (ARG_LINK)
        target_link_libraries (${target} ${scope} ${ARG_LINK})
    endif()
    if (ARG_JUCE)
        target_link_libraries (${target} ${scope} sonoplate::juce)
    endif()
    if (sources)
        sonoplate_warnings (${target})
        if (ARG_JUCE)
            sonoplate_precompile (${target} juce)
        else()
            sonoplate_precompile (${target} AUTO LINKS ${ARG_LINK})
        endif()
    endif()
endfunction()

function (sonoplate_warnings target)
    target_compile_options (${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# sonoplate_add_tests (<folder> [GUI] LINK targets...)
# One GoogleTest program per folder, from tests/<folder>/*.cpp. GUI suites carry the label "<folder>-gui"
# and link the GUI test kit, whose environment starts a private Xvfb in each test process (ctest runs
# every test case as a process of its own), so they need no display from outside: the test command runs
# ctest with DISPLAY unset.
function (sonoplate_add_tests folder)
    cmake_parse_arguments (ARG "GUI" "" "LINK;SOURCES;PROPERTIES" ${ARGN})
    file (GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    if (ARG_SOURCES)
        set (sources ${ARG_SOURCES})
    endif()
    if (NOT sources)
        return()
    endif()
    set (target tests_${folder})
    add_executable (${target} ${sources})
    target_link_libraries (${target} PRIVATE ${ARG_LINK} sonoplate::test_support GTest::gtest GTest::gmock GTest::gtest_main)
    if (ARG_GUI)
        target_link_libraries (${target} PRIVATE sonoplate::test_gui)
        target_sources (${target} PRIVATE $<TARGET_OBJECTS:sonoplate_test_gui_environment>)
    endif()
    sonoplate_warnings (${target})
    sonoplate_precompile (${target} AUTO LINKS ${ARG_LINK} GTest::gtest)
    # gtest_discover_tests loses list separators in PROPERTIES, so each test gets one label that both
    # "-L <folder>" and "-L gui|headless" match, and the environment comes through an env launcher.
    if (ARG_GUI)
        set (label "${folder}-gui")
    else()
        set (label "${folder}-headless")
    endif()
    find_program (SONOPLATE_ENV_PROGRAM env REQUIRED)
    set_target_properties (${target} PROPERTIES CROSSCOMPILING_EMULATOR "${SONOPLATE_ENV_PROGRAM};${SONOPLATE_TEST_ENVIRONMENT}")
    # PROPERTIES name value...: more test properties for every test of the program (single values only).
    gtest_discover_tests (${target}
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
        PROPERTIES LABELS "${label}" ${ARG_PROPERTIES}
        DISCOVERY_TIMEOUT 60)
endfunction()
