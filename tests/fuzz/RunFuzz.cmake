# Runs one fuzz target for SECONDS from its SEEDS. What it finds grows a corpus in a temporary directory, which
# goes afterwards; an input that fails is copied to ARTIFACTS for a rerun (the target with the file as argument).
execute_process(COMMAND mktemp -d OUTPUT_VARIABLE work OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cannot make a temporary directory")
endif()
file(MAKE_DIRECTORY ${work}/corpus ${work}/artifacts)
# -timeout: an input that takes this long counts as a hang; the seeds directory is only read (new inputs go to
# the first directory given).
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=20 -print_final_stats=1
                        -artifact_prefix=${work}/artifacts/ ${work}/corpus ${SEEDS}
                RESULT_VARIABLE status)
file(GLOB found ${work}/artifacts/*)
if(found)
  file(MAKE_DIRECTORY ${ARTIFACTS})
  file(COPY ${found} DESTINATION ${ARTIFACTS})
endif()
file(REMOVE_RECURSE ${work})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${status}); its input is in ${ARTIFACTS}")
endif()
