# The page key setting: a Release build without one warns that it ships the development key; a
# configured key reaches PageKey.cpp through the generated header, never through a compile line, and
# a key of the wrong form stops the configuration without showing it.
# Run with -DSOURCE_DIR=<repository> -DBINARY_DIR=<scratch folder>.
set (release_key "release\"key\\0123456789abcdefghij")
set (key_tail "0123456789abcdefghij")

function (configure_project result_var output_var)
    execute_process (COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BINARY_DIR}" -G Ninja -Wno-dev
                             -DCMAKE_BUILD_TYPE=Release -DSONOPLATE_BUILD_TESTS=OFF -DSONOPLATE_BUILD_BENCH=OFF
                             # PageKey.cpp compiled alone, as its own object.
                             -DSONOPLATE_UNITY_BUILD=OFF -DSONOPLATE_PRECOMPILE_HEADERS=OFF ${ARGN}
                     RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set (${result_var} "${result}" PARENT_SCOPE)
    set (${output_var} "${output}" PARENT_SCOPE)
endfunction()

file (REMOVE_RECURSE "${BINARY_DIR}")

configure_project (result output -DSONOPLATE_DB_PAGE_KEY=)
if (NOT result EQUAL 0)
    message (FATAL_ERROR "configuring without a key failed:\n${output}")
endif()
if (NOT output MATCHES "ships the development page key")
    message (FATAL_ERROR "a Release build without a key gave no warning")
endif()

configure_project (result output "-DSONOPLATE_DB_PAGE_KEY=${release_key}")
if (NOT result EQUAL 0)
    message (FATAL_ERROR "configuring with a key failed:\n${output}")
endif()
if (output MATCHES "ships the development page key" OR output MATCHES "${key_tail}")
    message (FATAL_ERROR "a Release build with a key warned, or showed the key")
endif()
file (READ "${BINARY_DIR}/src/storage/pagekey/PageKeyConfig.h" header)
string (FIND "${header}" "#define SONOPLATE_DB_PAGE_KEY \"release\\\"key\\\\${key_tail}\"" at)
if (at EQUAL -1)
    message (FATAL_ERROR "the generated header lacks the escaped key:\n${header}")
endif()
execute_process (COMMAND "${CMAKE_COMMAND}" --build "${BINARY_DIR}" --target src/storage/CMakeFiles/sonoplate_storage.dir/PageKey.cpp.o
                 RESULT_VARIABLE built OUTPUT_VARIABLE build_log ERROR_VARIABLE build_log)
if (NOT built EQUAL 0)
    message (FATAL_ERROR "PageKey.cpp does not compile with the configured key:\n${build_log}")
endif()
execute_process (COMMAND ninja -C "${BINARY_DIR}" -t commands OUTPUT_VARIABLE commands)
if (build_log MATCHES "${key_tail}" OR commands MATCHES "${key_tail}")
    message (FATAL_ERROR "the key shows in the build log or on a compile line")
endif()

configure_project (result output -DSONOPLATE_DB_PAGE_KEY=tooShortKeyXYZ)
if (result EQUAL 0 OR NOT output MATCHES "must be 32 printable ASCII characters" OR output MATCHES "tooShortKeyXYZ")
    message (FATAL_ERROR "a key of the wrong form was not refused, or was shown:\n${output}")
endif()

file (REMOVE_RECURSE "${BINARY_DIR}")
