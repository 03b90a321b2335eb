# Settings of a deployment. Each is a cache variable with a default that the
# operator can override at configure time; UDeployment lets an environment
# variable of the same name override it again at run time.

set(HELVANE_SERVICE_HOST "127.0.0.1:47443" CACHE STRING
    "Ticket service host[:port]; run-time override HELVANE_SERVICE_HOST")
set(HELVANE_SPEEDTEST_NODES
    "127.0.0.1:47480,127.0.0.1:47480,127.0.0.1:47480,127.0.0.1:47480,127.0.0.1:47480,127.0.0.1:47480"
    CACHE STRING
    "host[:port] of the six speed-test nodes, comma-separated, in node-list order; run-time override HELVANE_SPEEDTEST_NODES")

set(HELVANE_HOST_KEY_SUFFIX "zv8Hl4ne" CACHE STRING
    "Eight ASCII characters the ticket service mixes into host keys; run-time override HELVANE_HOST_KEY_SUFFIX")

set(HELVANE_REMOTE_SUPPORT_PROCESS "Teamviewer" CACHE STRING
    "Executable name of the remote-support program whose window is captured (case ignored); run-time override HELVANE_REMOTE_SUPPORT_PROCESS")

set(HELVANE_REMOTE_SUPPORT_MAX_BYTES "268435456" CACHE STRING
    "Largest remote-support download in bytes; run-time override HELVANE_REMOTE_SUPPORT_MAX_BYTES")

# The CA chain the ticket service's certificate chains to. Empty: a local test
# CA is generated in the build tree for the stand-in service.
set(HELVANE_CA_FILE "" CACHE FILEPATH "PEM file with the ticket service's CA chain")
if(NOT HELVANE_CA_FILE)
    set(HELVANE_TEST_CA_DIR "${CMAKE_BINARY_DIR}/test-ca")
    if(NOT EXISTS "${HELVANE_TEST_CA_DIR}/ca.crt")
        execute_process(
            COMMAND "${CMAKE_SOURCE_DIR}/tools/make-test-ca" "${HELVANE_TEST_CA_DIR}"
            RESULT_VARIABLE _ca_result)
        if(NOT _ca_result EQUAL 0)
            message(FATAL_ERROR "could not generate the local test CA")
        endif()
    endif()
    set(HELVANE_EMBEDDED_CA "${HELVANE_TEST_CA_DIR}/ca.crt")
else()
    set(HELVANE_EMBEDDED_CA "${HELVANE_CA_FILE}")
endif()
