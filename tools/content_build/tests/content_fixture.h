// A throw-away content folder for one test: sources, a tiny picture set, and the folders the build
// writes into, all under one temporary directory that goes away with the fixture.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content_build.h"

namespace ambrel::content {

class ContentFixture : public ::testing::Test {
 protected:
  ContentFixture();
  ~ContentFixture() override;

  // Writes a source file under content/, making its folders.
  void Write(const std::string& relative, const std::string& text) const;
  void Remove(const std::string& relative) const;
  ContentCount Build() const;
  // The messages of a build that must fail; empty when it did not fail.
  std::string BuildError() const;
  std::string Out(const std::string& relative) const { return (root / "out" / relative).string(); }
  std::string Stage(const std::string& relative) const { return (root / "stage" / relative).string(); }
  // The bundle file of that name in the output, whatever its version.
  std::string BundleFile(const std::string& name) const;

  std::filesystem::path root;
  ContentOptions options;
};

}  // namespace ambrel::content
