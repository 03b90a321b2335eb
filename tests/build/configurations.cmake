# Configures the project in fresh folders below WORK_DIR, one per case, and
# checks that each is refused or accepted, and with which service and CA.
# Run as: cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DCA_FILE=... -P configurations.cmake

# configure(<name> <PASS|FAIL> <pattern the output must match> [cache settings...])
function(configure name outcome pattern)
    set(dir "${WORK_DIR}/${name}")
    file(REMOVE_RECURSE "${dir}")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${dir}" -G "${GENERATOR}" -DBUILD_TESTING=OFF ${ARGN}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(outcome STREQUAL "PASS" AND NOT result EQUAL 0)
        fail("${name}: refused: ${output}")
    elseif(outcome STREQUAL "FAIL" AND result EQUAL 0)
        fail("${name}: accepted")
    endif()
    string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
    if(NOT flat MATCHES "${pattern}")
        fail("${name}: the output does not say \"${pattern}\": ${output}")
    endif()
    set(dir "${dir}" PARENT_SCOPE)
endfunction()

# Reports the failure and goes on with the other checks; the run fails.
function(fail message)
    message(SEND_ERROR "${message}")
endfunction()

# The built-in service host and CA a configured tree ended up with.
function(expect_service name host ca)
    file(STRINGS "${dir}/core/helvaneconfig.h" line REGEX "HELVANE_DEFAULT_SERVICE_HOST")
    if(NOT line MATCHES "\"${host}\"")
        fail("${name}: built-in host is not ${host}: ${line}")
    endif()
    file(READ "${dir}/resources/resources.qrc" qrc)
    string(FIND "${qrc}" ">${ca}</file>" at)
    if(at EQUAL -1)
        fail("${name}: ${ca} is not the embedded CA")
    endif()
endfunction()

set(refusal "No ticket service is configured.*HELVANE_SERVICE_HOST.*HELVANE_CA_FILE.*-DHELVANE_STANDIN=ON")

configure(nothing FAIL "${refusal}")
if(EXISTS "${dir}/test-ca")
    fail("nothing: a test CA was generated")
endif()
configure(host-alone FAIL "${refusal}" -DHELVANE_SERVICE_HOST=tickets.example.com)
configure(ca-alone FAIL "${refusal}" "-DHELVANE_CA_FILE=${CA_FILE}")
configure(missing-ca FAIL "HELVANE_CA_FILE is not a file"
    -DHELVANE_SERVICE_HOST=tickets.example.com "-DHELVANE_CA_FILE=${WORK_DIR}/no-such-ca.pem")

configure(release PASS "HELVANE_SPEEDTEST_NODES is empty"
    -DHELVANE_SERVICE_HOST=tickets.example.com:8443 "-DHELVANE_CA_FILE=${CA_FILE}")
expect_service(release "tickets.example.com:8443" "${CA_FILE}")
if(EXISTS "${dir}/test-ca")
    fail("release: a test CA was generated")
endif()

configure(standin PASS "Generating done" -DHELVANE_STANDIN=ON)
expect_service(standin "127.0.0.1:47443" "${dir}/test-ca/ca.crt")
if(NOT EXISTS "${dir}/test-ca/ca.crt")
    fail("standin: no test CA was generated")
endif()

# The hosts a configured tree wrote into its speed-test node list, in order.
function(expect_nodes name)
    file(STRINGS "${dir}/resources/network/nodeDomain.xml" lines REGEX "<domainName>")
    set(hosts "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE ".*<domainName>(.*)</domainName>.*" "\\1" host "${line}")
        list(APPEND hosts "${host}")
    endforeach()
    if(NOT hosts STREQUAL "${ARGN}")
        fail("${name}: the node list holds \"${hosts}\", not \"${ARGN}\"")
    endif()
endfunction()

expect_nodes(standin 127.0.0.1:47480 127.0.0.1:47480 127.0.0.1:47480 127.0.0.1:47480 127.0.0.1:47480
    127.0.0.1:47480)
set(release_service -DHELVANE_SERVICE_HOST=tickets.example.com "-DHELVANE_CA_FILE=${CA_FILE}")
configure(nodes PASS "Generating done" ${release_service}
    "-DHELVANE_SPEEDTEST_NODES=n1.example.com, n2.example.com:81,10.0.0.3,[::1]:82,n5.example.com,n6.example.com")
expect_nodes(nodes n1.example.com n2.example.com:81 10.0.0.3 [::1]:82 n5.example.com n6.example.com)
configure(too-few-nodes FAIL "HELVANE_SPEEDTEST_NODES names 2 hosts; the node list has six" ${release_service}
    "-DHELVANE_SPEEDTEST_NODES=n1.example.com,n2.example.com")
configure(node-with-path FAIL "HELVANE_SPEEDTEST_NODES: \"n6.example.com/x\" is not a host\\[:port\\]"
    ${release_service} "-DHELVANE_SPEEDTEST_NODES=n1,n2,n3,n4,n5,n6.example.com/x")
foreach(_port 0 65536 99999)
    configure(node-port-${_port} FAIL "HELVANE_SPEEDTEST_NODES: \"n2.example.com:${_port}\" has a port outside 1-65535"
        ${release_service} "-DHELVANE_SPEEDTEST_NODES=n1,n2.example.com:${_port},n3,n4,n5,n6")
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
