# Fails unless every .exe in DIR is a 64-bit Windows program (PE32+, x86-64): a 32-bit one under a
# 64-bit Wine exits 0 having done nothing, which would pass every test it holds.
#     cmake -DDIR=<folder> -P pe32plus_check.cmake
file(GLOB programs "${DIR}/*.exe")
if(NOT programs)
    message(FATAL_ERROR "no programs in ${DIR}")
endif()

# The little-endian number of `bytes` bytes at `offset` of `file`.
function(read_number file offset bytes out)
    file(READ ${file} hex OFFSET ${offset} LIMIT ${bytes} HEX)
    set(value 0)
    foreach(i RANGE ${bytes})
        if(i EQUAL bytes)
            break()
        endif()
        math(EXPR at "${i} * 2")
        string(SUBSTRING "${hex}" ${at} 2 byte)
        math(EXPR value "${value} + (0x${byte} << (8 * ${i}))")
    endforeach()
    set(${out} ${value} PARENT_SCOPE)
endfunction()

foreach(program IN LISTS programs)
    file(READ ${program} mz LIMIT 2 HEX)
    read_number(${program} 60 4 header)  # e_lfanew, where the PE header begins
    file(READ ${program} signature OFFSET ${header} LIMIT 4 HEX)
    math(EXPR at_machine "${header} + 4")
    read_number(${program} ${at_machine} 2 machine)
    math(EXPR optional "${header} + 24")
    read_number(${program} ${optional} 2 magic)
    # 34404 is 0x8664 (x86-64), 523 is 0x20B (the PE32+ optional header).
    if(NOT mz STREQUAL "4d5a" OR NOT signature STREQUAL "50450000" OR NOT machine EQUAL 34404 OR NOT magic EQUAL 523)
        message(FATAL_ERROR "${program} is no 64-bit Windows program (start ${mz}, signature ${signature}, machine ${machine}, magic ${magic})")
    endif()
    message(STATUS "PE32+ x86-64: ${program}")
endforeach()
