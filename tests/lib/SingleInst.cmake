# A second process for the TSingleInst tests: it takes the lock named on its
# command line, says "locked" and holds it until its input ends or it is
# killed.
catalog_test_helper(lib_test_SingleInst lib_SingleInstHolder
  SOURCE "${CMAKE_CURRENT_SOURCE_DIR}/SingleInstHolder.cpp" DEFINE SINGLEINST_HOLDER)
