#include <gtest/gtest.h>

#include "bundle_writer.h"
#include "content_fixture.h"
#include "engine/bundle.h"
#include "engine/bundle_db.h"
#include "engine/files.h"

namespace ambrel::content {
namespace {

using BundleTest = ContentFixture;

std::vector<uint8_t> Bytes(const std::string& path) {
  return Files::ReadBytes(path).value.value_or(std::vector<uint8_t>{});
}

TEST_F(BundleTest, EntriesReadBackAndDamageIsAnErrorNotACrash) {
  auto path = Out("b");
  std::filesystem::create_directories(Out(""));
  std::string big(100000, 'x');
  WriteBundle(path, {{"a.json", "{\"a\":1}"}, {"big.png", big}, {"../escape.txt", "never a path"}});
  auto bytes = Bytes(path);
  auto bundle = Bundle::Open(bytes);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->Entries(), (std::vector<std::string>{"a.json", "big.png", "../escape.txt"}));
  auto a = bundle->Read("a.json");
  ASSERT_TRUE(a);
  EXPECT_EQ(std::string(a->begin(), a->end()), "{\"a\":1}");
  // An entry named like a path is only a name: reading it writes nothing anywhere.
  EXPECT_TRUE(bundle->Read("../escape.txt"));
  EXPECT_FALSE(Files::Exists(Out("../escape.txt")));
  std::string error;
  EXPECT_FALSE(bundle->Read("missing.png", &error));
  EXPECT_NE(error.find("missing"), std::string::npos);

  // The same content gives the same bytes, so a version label follows the content alone.
  WriteBundle(Out("c"), {{"a.json", "{\"a\":1}"}, {"big.png", big}, {"../escape.txt", "never a path"}});
  EXPECT_EQ(Bytes(Out("c")), bytes);

  EXPECT_FALSE(Bundle::Open({}, &error));
  EXPECT_FALSE(Bundle::Open(std::vector<uint8_t>{'<', 'h', 't', 'm', 'l', '>'}, &error));
  auto cut = bytes;
  cut.resize(cut.size() / 2);
  EXPECT_FALSE(Bundle::Open(cut, &error));
  // A flipped byte inside the stored entry fails its checksum when read.
  auto flipped = bytes;
  auto at = std::search(flipped.begin(), flipped.end(), big.begin(), big.begin() + 100);
  ASSERT_NE(at, flipped.end());
  at[50] = 'y';
  auto damaged = Bundle::Open(flipped, &error);
  if (damaged) EXPECT_FALSE(damaged->Read("big.png", &error));
}

// An archive read from its file as its entries are asked for reads as the same archive held in memory,
// and refuses what a read of the whole file would.
TEST_F(BundleTest, AnArchiveReadFromItsFileReadsAsInMemory) {
  std::filesystem::create_directories(Out(""));
  std::string big(100000, 'x');
  WriteBundle(Out("b"), {{"a.json", "{\"a\":1}"}, {"big.png", big}});
  std::string error;
  auto bundle = Bundle::OpenFile(Out("b"), &error);
  ASSERT_TRUE(bundle) << error;
  EXPECT_EQ(bundle->Entries(), (std::vector<std::string>{"a.json", "big.png"}));
  auto read = bundle->Read("big.png");
  ASSERT_TRUE(read);
  EXPECT_EQ(std::string(read->begin(), read->end()), big);
  EXPECT_FALSE(bundle->Read("missing.png", &error));

  auto bytes = Bytes(Out("b"));
  bytes.resize(bytes.size() / 2);
  ASSERT_FALSE(Files::WriteAtomic(Out("cut"), std::string(bytes.begin(), bytes.end())));
  for (std::string path : {Out("cut"), Out("absent"), Out("")}) {
    error.clear();
    EXPECT_FALSE(Bundle::OpenFile(path, &error)) << path;
    EXPECT_FALSE(error.empty()) << path;
  }
}

TEST(BundleDbTest, RecordsReadLeniently) {
  AssetBundleDb db;
  db.gameBuildNumber = 12100;
  db.assetBundles.push_back({"cards", "https://example.org/cards", "00ff", "", false});
  auto back = AssetBundleDb::Parse(db.ToJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->gameBuildNumber, 12100);
  ASSERT_EQ(back->assetBundles.size(), 1u);
  EXPECT_EQ(back->assetBundles[0].url, "https://example.org/cards");
  EXPECT_EQ(back->assetBundles[0].hash, "00ff");
  EXPECT_EQ(db.ToJson().find("cached"), std::string::npos);

  // Unknown members are ignored, wrong or missing ones keep their defaults; only a non-object fails.
  auto odd = AssetBundleDb::Parse(R"({"gameBuildNumber":"x","extra":1,"assetBundles":[{"name":"a","hash":5},7]})");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->gameBuildNumber, 0);
  ASSERT_EQ(odd->assetBundles.size(), 2u);
  EXPECT_EQ(odd->assetBundles[0].name, "a");
  EXPECT_EQ(odd->assetBundles[0].hash, "");
  for (auto garbage : {"", "<html>error</html>", "[1,2]", "{\"assetBundles\":"}) {
    EXPECT_FALSE(AssetBundleDb::Parse(garbage)) << garbage;
    EXPECT_FALSE(AssetBundleIndex::Parse(garbage)) << garbage;
  }
  auto index = AssetBundleIndex::Parse(R"({"content":[{"asset":"cards_front","bundle":"cards_front"}]})");
  ASSERT_TRUE(index);
  ASSERT_EQ(index->content.size(), 1u);
  EXPECT_EQ(index->content[0].bundle, "cards_front");
}

}  // namespace
}  // namespace ambrel::content
