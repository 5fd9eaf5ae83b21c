# One place for the warning set and the sanitizer flags of every target.
function(zq_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wshadow=local
                         -Wno-missing-field-initializers
                         # GCC 12 reports std::string copies at -O2 as overlapping
                         # (a known false positive), so that one check stays off.
                         $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
  if(ZQ_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                           -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# A program: a thin main.cpp linked with the program's own library and zqcore.
function(zq_add_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS} zqcore)
  zq_target_options(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

# A GoogleTest binary; each test case is registered with CTest.
include(GoogleTest)
find_package(GTest REQUIRED)
function(zq_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} zqcore GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ZQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ZQ_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  zq_target_options(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# A program folder: every .cpp below it but main.cpp goes into the library zq_<folder>
# (so a unit or a sub-folder of units is added without editing a list); main.cpp, once
# it exists, makes the program.
function(zq_add_program_folder folder program)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(zq_${folder} STATIC ${sources})
  target_link_libraries(zq_${folder} PUBLIC zqcore)
  zq_target_options(zq_${folder})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    zq_add_program(${program} SOURCES main.cpp LIBS zq_${folder})
  endif()
endfunction()
