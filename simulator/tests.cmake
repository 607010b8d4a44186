# Temporary: the simulator's unit tests on their own until the core library links.
if(QCX_BUILD_TESTS)
    find_package(GTest REQUIRED)
    file(GLOB QCX_SIM_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/simulator/*.cpp)
    add_executable(qcx_sim_tests ${QCX_SIM_TESTS})
    target_include_directories(qcx_sim_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(qcx_sim_tests PRIVATE qcx_simulator GTest::gtest GTest::gtest_main)
endif()
