#include <gtest/gtest.h>

#include <yaml-cpp/yaml.h>

#include <string>
#include <vector>

namespace ambrel {
namespace {

// Each room's art folder says in spots.yaml where every quest item stands and how big it is drawn; the
// rooms scene places the item, its hint and its glow there. A spot moved in one file and not the
// other puts an item under a counter or its glow beside it.
YAML::Node Named(const YAML::Node& list, const std::string& name) {
  for (const auto& node : list)
    if (node["name"] && node["name"].as<std::string>() == name) return node;
  return YAML::Node();
}

YAML::Node RoomNode(const YAML::Node& scene, const std::string& room) {
  YAML::Node rooms = Named(scene, "rooms");
  YAML::Node strip = Named(Named(rooms["children"], "room_root")["children"], "root");
  return Named(strip["children"], room);
}

TEST(RoomSpots, EveryItemStandsWhereItsRoomsArtSaysAtTheSizeItWasDrawn) {
  YAML::Node scene = YAML::LoadFile(std::string(AMBREL_CONTENT_DIR) + "/scenes/rooms.yaml");
  for (std::string room : {"01", "02", "03", "04"}) {
    YAML::Node spots = YAML::LoadFile(std::string(AMBREL_CONTENT_DIR) + "/art/room_" + room + "/spots.yaml")["spots"];
    YAML::Node children = RoomNode(scene, room)["children"];
    ASSERT_TRUE(children) << room;
    YAML::Node items = Named(children, "items")["children"];
    YAML::Node hints = Named(children, "item_spots")["children"];
    EXPECT_EQ(items.size(), spots.size()) << room;
    EXPECT_EQ(hints.size(), spots.size()) << room;
    for (const auto& spot : spots) {
      auto name = spot["name"].as<std::string>();
      auto at = spot["at"].as<std::vector<float>>();
      YAML::Node item = Named(items, name);
      YAML::Node hint = Named(hints, name);
      ASSERT_TRUE(item && hint) << room << " " << name;
      EXPECT_EQ(item["at"].as<std::vector<float>>(), at) << name;
      EXPECT_EQ(hint["at"].as<std::vector<float>>(), at) << name << "'s hint";
      EXPECT_EQ(item["SpriteRenderer"]["size"].as<std::vector<float>>(), spot["size"].as<std::vector<float>>()) << name;
    }
  }
}

}  // namespace
}  // namespace ambrel
