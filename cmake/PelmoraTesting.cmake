# The one way a test is registered.

find_package(Qt6 REQUIRED COMPONENTS Test)

# Every test runs without a display (offscreen); engine tests need no sandbox as root.
set(PELMORA_TEST_ENV
    "QT_QPA_PLATFORM=offscreen"
    "QTWEBENGINE_DISABLE_SANDBOX=1"
    "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --disable-background-networking --disable-component-update"
)

# pelmora_add_test(<name>
#     [SOURCES <file>... [LIBS <target>...]]  builds the program <name>, with Qt Test
#     [COMMAND <target or program> [<arg>...]] what runs; default: the program <name>
#     [WRAPPER <program> [<arg>...]]         runs the command through this program
#     [ENVIRONMENT <VAR=value>...]           on top of PELMORA_TEST_ENV
#     [TIMEOUT <seconds>]                    default 300
#     [SKIP_RETURN_CODE <code>]              the exit code that means "skipped"
#     [RESOURCE_LOCK <name>...]              tests that share a lock never run at once
#     [PROPERTIES <property> <value>...])    any other test property
function(pelmora_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 T "" "TIMEOUT;SKIP_RETURN_CODE"
                          "SOURCES;LIBS;COMMAND;WRAPPER;ENVIRONMENT;RESOURCE_LOCK;PROPERTIES")
    if(T_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "pelmora_add_test(${name}): unknown arguments ${T_UNPARSED_ARGUMENTS}")
    endif()
    if(T_SOURCES)
        add_executable(${name} ${T_SOURCES})
        target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test pelmora_rules)
    endif()
    if(NOT T_COMMAND)
        set(T_COMMAND ${name})
    endif()
    # A target named behind a wrapper is not resolved by add_test itself.
    list(POP_FRONT T_COMMAND program)
    if(TARGET ${program})
        set(program "$<TARGET_FILE:${program}>")
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()

    add_test(NAME ${name} COMMAND ${T_WRAPPER} ${program} ${T_COMMAND})
    set(environment ${PELMORA_TEST_ENV} ${T_ENVIRONMENT})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${environment}"
        TIMEOUT ${T_TIMEOUT}
        ${T_PROPERTIES})
    if(DEFINED T_SKIP_RETURN_CODE)
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE ${T_SKIP_RETURN_CODE})
    endif()
    if(T_RESOURCE_LOCK)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    endif()
endfunction()
