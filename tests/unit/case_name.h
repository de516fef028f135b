// Names for the cases of parameterised suites: stable words that gtest
// accepts, where it would otherwise number the cases and show their bytes.
#pragma once

#include <cctype>
#include <string>

#include <gtest/gtest.h>

// A name for a case of a parameterised suite, from its label: the letters
// and digits kept, every other character an underscore.
inline std::string caseName(const char* label) {
  std::string name;
  for (const char* p = label; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

// Names each case of a parameterised suite after its `what` label.
struct NamedByWhat {
  template <class Case> std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return caseName(info.param.what);
  }
};
