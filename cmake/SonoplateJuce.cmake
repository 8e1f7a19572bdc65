# The JUCE modules the program uses, compiled once into one static library that every target links.
# JUCE ships its modules as interface libraries that add their sources to each consumer; linking them
# privately here and re-exporting only their include folders and definitions keeps it to one compile.

add_library (sonoplate_juce STATIC)
add_library (sonoplate::juce ALIAS sonoplate_juce)

# The fuzz build compiles only the modules the readers of outside input run on. The libraries still
# include the headers of the other modules, which share one include folder; code that would need their
# compiled sources never reaches a fuzz target's link. The readers behind the analytics module (the
# events file, the content transfer's validator) need the graphics modules too, which cost build time.
if (SONOPLATE_FUZZ)
    set (sonoplate_juce_modules juce_core juce_events juce_data_structures)
    if (SONOPLATE_FUZZ_GRAPHICS)
        list (APPEND sonoplate_juce_modules juce_graphics juce_gui_basics juce_analytics)
    endif()
else()
    set (sonoplate_juce_modules
        juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
        juce_audio_basics juce_audio_devices juce_audio_utils juce_analytics juce_cryptography)
endif()
set_target_properties (sonoplate_juce PROPERTIES SONOPLATE_JUCE_MODULES "${sonoplate_juce_modules}")
list (TRANSFORM sonoplate_juce_modules PREPEND "juce::" OUTPUT_VARIABLE sonoplate_juce_targets)
# Not juce::juce_recommended_config_flags: it adds "-g -O0" in Debug after the build type's own flags,
# so a Debug build always compiled at -O0 whatever CMAKE_CXX_FLAGS_DEBUG asked for (the test builds ask
# for -O1), and its Release "-O3" is what CMake's Release flags give already.
target_link_libraries (sonoplate_juce PRIVATE ${sonoplate_juce_targets})

target_compile_features (sonoplate_juce PUBLIC cxx_std_20)

target_compile_definitions (sonoplate_juce
    PUBLIC
        JUCE_USE_CURL=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STANDALONE_APPLICATION=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_USE_XSHM=0
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)

# Consumers compile against the same headers and switches the modules were built with.
target_include_directories (sonoplate_juce INTERFACE
    $<TARGET_PROPERTY:sonoplate_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions (sonoplate_juce INTERFACE
    $<TARGET_PROPERTY:sonoplate_juce,COMPILE_DEFINITIONS>)

find_package (PkgConfig REQUIRED)
find_package (CURL REQUIRED)
pkg_check_modules (SONOPLATE_LINUX_DEPS REQUIRED IMPORTED_TARGET alsa freetype2 fontconfig libpng libjpeg zlib)
target_link_libraries (sonoplate_juce PUBLIC CURL::libcurl PkgConfig::SONOPLATE_LINUX_DEPS
                       ${CMAKE_DL_LIBS} pthread rt)

# JUCE's own sources are not ours to warn about.
set_target_properties (sonoplate_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)
