# Runs the adfeed tool's encrypt and decrypt end to end: cmake -DADFEED=... -DWORK_DIR=... -P this
set(passPhrase "TOOL#PHRASE@0123456789$*&ABCDEF")
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/pass-phrase "${passPhrase}\n")
set(clean ${CMAKE_COMMAND} -E env --unset=SD_AD_PASS_PHRASE --unset=SD_AD_PASS_PHRASE_FILE)

function(run expectedCode)
  execute_process(COMMAND ${clean} ${ADFEED} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT code EQUAL expectedCode)
    message(FATAL_ERROR "adfeed ${ARGN}: exit ${code}, expected ${expectedCode}\n${out}${err}")
  endif()
  string(FIND "${out}${err}" "${passPhrase}" leak)
  if(NOT leak EQUAL -1)
    message(FATAL_ERROR "adfeed ${ARGN} printed the pass phrase")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_equal actual expected what)
  if(NOT "${actual}" STREQUAL "${expected}")
    message(FATAL_ERROR "${what}: got\n[${actual}]\nexpected\n[${expected}]")
  endif()
endfunction()

set(ppf --pass-phrase-file ${WORK_DIR}/pass-phrase)
run(0 encrypt ${ppf} com.steadydrive.promo "https://feed.example/ads?x=K")
string(REGEX MATCHALL "[^\n]+" texts "${out}")
list(LENGTH texts count)
expect_equal("${count}" "2" "one cipher text per TEXT")
list(GET texts 0 first)
list(GET texts 1 second)

# Markers as the feed writes them decrypt too.
string(REPLACE "K" "?-#-?" marked "${second}")
run(0 decrypt ${ppf} ${first} "*_*${marked}")
expect_equal("${out}" "com.steadydrive.promo\nhttps://feed.example/ads?x=K\n" "decrypt")

# Without --strict a failure is its message line; with it the message goes to stderr, exit 1.
run(0 decrypt ${ppf} ${first} notbase64!)
if(NOT out MATCHES "^com\\.steadydrive\\.promo\nad decryption failed: [^\n]*Base64[^\n]*\n$")
  message(FATAL_ERROR "decrypt without --strict printed\n${out}")
endif()
run(1 decrypt --strict ${ppf} ${first} notbase64!)
expect_equal("${out}" "com.steadydrive.promo\n" "strict stdout")
if(NOT err MATCHES "TEXT 2: .*Base64")
  message(FATAL_ERROR "strict stderr: ${err}")
endif()

# Pass phrase from the environment, or none at all.
execute_process(COMMAND ${CMAKE_COMMAND} -E env SD_AD_PASS_PHRASE_FILE=${WORK_DIR}/pass-phrase
                        ${ADFEED} decrypt --strict ${first} RESULT_VARIABLE code OUTPUT_VARIABLE out)
expect_equal("${code}:${out}" "0:com.steadydrive.promo\n" "pass phrase file from the environment")
run(1 encrypt x)
run(1 decrypt --strict ${first})
if(NOT err MATCHES "not configured")
  message(FATAL_ERROR "no pass phrase: ${err}")
endif()
run(1 decrypt --pass-phrase-file ${WORK_DIR}/missing ${first})

# Usage.
run(0 --help)
run(0 decrypt --help)
run(2)
run(2 nosuchcommand)
run(2 decrypt ${ppf})
run(2 encrypt --bogus x)
