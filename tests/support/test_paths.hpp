#pragma once
// Where a test finds the sources and the programs under test. Every test is
// compiled with this header included first (tests/CMakeLists.txt), and the
// paths themselves live in one small file generated in the build folder
// (test_paths.cpp): the tests' own objects hold no path of a clone or of a
// build folder, so a compiler cache serves them to every other clone and
// build folder of the same sources.

namespace talvore::test_paths {

extern const char* const source_dir;      ///< the project's top folder
extern const char* const test_dir;        ///< its tests/ folder
extern const char* const talvore;         ///< the built talvore
extern const char* const talvore_export;  ///< the built talvore-export
extern const char* const talvore_study;   ///< the built talvore-study
extern const char* const build_dir;       ///< the build folder (what `cmake --install` installs from)
extern const char* const cmake;           ///< the cmake that configured it

}  // namespace talvore::test_paths

// A test target that still defines one of these on its command line keeps
// its own value (and a path in its objects).
#ifndef TALVORE_SOURCE_DIR
#define TALVORE_SOURCE_DIR (::talvore::test_paths::source_dir)
#endif
#ifndef TALVORE_TEST_DIR
#define TALVORE_TEST_DIR (::talvore::test_paths::test_dir)
#endif
#ifndef TALVORE_EXE
#define TALVORE_EXE (::talvore::test_paths::talvore)
#endif
#ifndef TALVORE_EXPORT_EXE
#define TALVORE_EXPORT_EXE (::talvore::test_paths::talvore_export)
#endif
#ifndef TALVORE_STUDY_EXE
#define TALVORE_STUDY_EXE (::talvore::test_paths::talvore_study)
#endif
