# Settings of a deployment. Each is a cache variable that the operator sets
# at configure time; UDeployment lets an environment variable of the same
# name override it again at run time.
#
# A build either names its ticket service (HELVANE_SERVICE_HOST and
# HELVANE_CA_FILE) or asks for the local stand-in service with
# -DHELVANE_STANDIN=ON, as scripts/run and the tests do: a test CA generated
# in the build tree and the service on 127.0.0.1. Nothing falls back to the
# stand-in by itself, so a release build cannot trust a test key by accident.

option(HELVANE_STANDIN
    "Build against the local stand-in ticket service: a generated test CA and 127.0.0.1" OFF)

set(HELVANE_SERVICE_HOST "" CACHE STRING
    "Ticket service host[:port]; run-time override HELVANE_SERVICE_HOST")
set(HELVANE_CA_FILE "" CACHE FILEPATH "PEM file with the ticket service's CA chain")
set(HELVANE_SPEEDTEST_NODES "" CACHE STRING
    "host[:port] of the six speed-test nodes, comma-separated, in node-list order; run-time override HELVANE_SPEEDTEST_NODES")

set(HELVANE_HOST_KEY_SUFFIX "zv8Hl4ne" CACHE STRING
    "Eight ASCII characters the ticket service mixes into host keys; run-time override HELVANE_HOST_KEY_SUFFIX")

set(HELVANE_REMOTE_SUPPORT_PROCESS "Teamviewer" CACHE STRING
    "Executable name of the remote-support program whose window is captured (case ignored); run-time override HELVANE_REMOTE_SUPPORT_PROCESS")

set(HELVANE_ELEVATION_TIMEOUT_MS "120000" CACHE STRING
    "How long the DNS change waits for the administrator's authentication, in ms; run-time override HELVANE_ELEVATION_TIMEOUT_MS")

set(HELVANE_REMOTE_SUPPORT_MAX_BYTES "268435456" CACHE STRING
    "Largest remote-support download in bytes; run-time override HELVANE_REMOTE_SUPPORT_MAX_BYTES")

set(HELVANE_REMOTE_SUPPORT_DEADLINE_MS "900000" CACHE STRING
    "How long a remote-support download may take in all, in ms; run-time override HELVANE_REMOTE_SUPPORT_DEADLINE_MS")

set(HELVANE_REPLY_MAX_BYTES "33554432" CACHE STRING
    "Largest answer of the ticket service read, in bytes; run-time override HELVANE_REPLY_MAX_BYTES")

set(HELVANE_REPLY_DEADLINE_MS "300000" CACHE STRING
    "How long a call of the ticket service may take in all, in ms; run-time override HELVANE_REPLY_DEADLINE_MS")

set(HELVANE_PAGE_MAX_BYTES "1048576" CACHE STRING
    "Largest page a timed page fetch or connection-source probe reads, in bytes; run-time override HELVANE_PAGE_MAX_BYTES")

set(HELVANE_PICTURE_MAX_BYTES "33554432" CACHE STRING
    "Largest picture the service names, in bytes; run-time override HELVANE_PICTURE_MAX_BYTES")

set(HELVANE_PICTURE_MAX_PIXELS "64000000" CACHE STRING
    "Most pixels a picture may declare and still be decoded; run-time override HELVANE_PICTURE_MAX_PIXELS")

if(HELVANE_STANDIN)
    if(NOT HELVANE_SERVICE_HOST)
        set(HELVANE_SERVICE_HOST "127.0.0.1:47443")
    endif()
    if(NOT HELVANE_SPEEDTEST_NODES)
        set(HELVANE_SPEEDTEST_NODES
            "127.0.0.1:47480,127.0.0.1:47480,127.0.0.1:47480,127.0.0.1:47480,127.0.0.1:47480,127.0.0.1:47480")
    endif()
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
    if(NOT HELVANE_SERVICE_HOST OR NOT HELVANE_CA_FILE)
        message(FATAL_ERROR
            "No ticket service is configured. Set HELVANE_SERVICE_HOST (host[:port]) and "
            "HELVANE_CA_FILE (the PEM file of its CA chain), or build against the local "
            "stand-in service with -DHELVANE_STANDIN=ON.")
    endif()
    if(NOT EXISTS "${HELVANE_CA_FILE}" OR IS_DIRECTORY "${HELVANE_CA_FILE}")
        message(FATAL_ERROR "HELVANE_CA_FILE is not a file: ${HELVANE_CA_FILE}")
    endif()
    if(NOT HELVANE_SPEEDTEST_NODES)
        message(WARNING "HELVANE_SPEEDTEST_NODES is empty: the speed test has no nodes to measure against.")
    endif()
    set(HELVANE_EMBEDDED_CA "${HELVANE_CA_FILE}")
endif()

# The node list file carries the nodes' hosts; it has six places, filled in
# node order. A host is a name or IPv4 address, or a bracketed IPv6 address,
# with an optional port.
string(REPLACE "," ";" _nodes "${HELVANE_SPEEDTEST_NODES}")
set(_index 0)
foreach(_node IN LISTS _nodes)
    string(STRIP "${_node}" _node)
    if(_node STREQUAL "")
        continue()
    endif()
    if(NOT _node MATCHES "^([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?|\\[[0-9A-Fa-f:.]+\\])(:([0-9][0-9]?[0-9]?[0-9]?[0-9]?))?$")
        message(FATAL_ERROR "HELVANE_SPEEDTEST_NODES: \"${_node}\" is not a host[:port]")
    endif()
    if(CMAKE_MATCH_3 AND (CMAKE_MATCH_4 LESS 1 OR CMAKE_MATCH_4 GREATER 65535))
        message(FATAL_ERROR "HELVANE_SPEEDTEST_NODES: \"${_node}\" has a port outside 1-65535")
    endif()
    math(EXPR _index "${_index} + 1")
    set(HELVANE_NODE_${_index} "${_node}")
endforeach()
if(NOT _index EQUAL 0 AND NOT _index EQUAL 6)
    message(FATAL_ERROR "HELVANE_SPEEDTEST_NODES names ${_index} hosts; the node list has six.")
endif()
