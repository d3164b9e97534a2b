#pragma once
// The scratch folder of the GoogleTest test that is running.
//
// CTest runs every discovered test of an executable as a process of its own, many at once, so a
// folder shared by the whole executable lets two tests write and read the same file name at the
// same time. In GoogleTest executables GP_TEST_TMP therefore names this function's folder: one
// per test (suite and name), made on first use, below the executable's own scratch folder.

// A folder of its own for the current test ("global" outside any test). The text stays valid
// until the next call.
const char* gp_test_scratch_dir();
