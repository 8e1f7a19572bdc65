# Configures tests/consumer against this repository and builds its one program.
execute_process (COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/consumer" -B "${BINARY_DIR}" -G Ninja -Wno-dev
                         "-DSONOPLATE_ROOT=${SOURCE_DIR}"
                 RESULT_VARIABLE configured)
if (NOT configured EQUAL 0)
    message (FATAL_ERROR "configuring the consumer project failed")
endif()
execute_process (COMMAND "${CMAKE_COMMAND}" --build "${BINARY_DIR}" --target consumer RESULT_VARIABLE built)
if (NOT built EQUAL 0)
    message (FATAL_ERROR "building the consumer project failed")
endif()
