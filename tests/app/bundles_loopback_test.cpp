#include <httplib.h>

#include <map>
#include <mutex>

#include "app/asset_bundles_repo.h"
#include "app/asset_references.h"
#include "engine/curl_http.h"
#include "engine/files.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "shell_fixture.h"
#include "support/loopback_http.h"

namespace ambrel::test {
namespace {

const std::string kDbPath = "/asset-bundles/ambrel/12100/android/12100_android.json";

// The content's server on the loopback address, under two names: the content network's ("assets.cdn.")
// answers nothing but failures, the origin's serves the files.
class ContentServer {
 public:
  ContentServer() {
    http.routes.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard guard(lock);
      if (req.get_header_value("Host").rfind("assets.cdn.", 0) == 0) {
        res.status = 503;
        return;
      }
      auto file = files.find(req.path);
      if (file == files.end()) {
        res.status = 404;
        return;
      }
      res.set_content(file->second, "application/octet-stream");
    });
    http.Start();
  }
  std::string Cdn() const { return "http://assets.cdn.localhost:" + std::to_string(http.Port()) + "/"; }
  // The database names one version of the bundle "rooms", whose sprite "dot" is that many pixels wide.
  void Version(const std::string& hash, int dotPixels) {
    AssetBundleDb db;
    db.gameBuildNumber = 12100;
    db.assetBundles.push_back({"rooms", Cdn() + "files/rooms_" + hash, hash, "", false});
    std::lock_guard guard(lock);
    files[kDbPath] = db.ToJson();
    files["/files/rooms_" + hash] = AtlasBundle("rooms", dotPixels);
  }

 private:
  std::mutex lock;
  std::map<std::string, std::string> files;
  // Last, so that it stops serving before the rest goes.
  LoopbackHttp http;
};

class BundlesLoopback : public ShellTest {
 protected:
  // Frames wait for the answers in flight, so that a fetch takes the same frames however fast the
  // server is.
  void UseTheNetwork() {
    environment.http = curl.get();
    polling = game.engine().Answers().Subscribe([this] {
      curl->WaitForAnswers(5);
      curl->Poll();
    });
  }
  // With a reference, which holds the bundle, or by the renderer's own names alone.
  Object& Shows(const std::string& name, bool reference = true) {
    Object& o = CreateObject(name);
    o.Add<SpriteRenderer>().SetSprite("rooms", "dot");
    if (reference) o.Add<ABSpriteReference>().Set("rooms", "dot");
    return o;
  }
  std::unique_ptr<Http> curl = MakeCurlHttp();
};

TEST_F(BundlesLoopback, ABundleNoShippedDatabaseNamesComesFromTheOriginAndItsNewVersionShowsOnTheNextScreen) {
  ContentServer server;
  server.Version("r1", 32);
  Index("rooms", "rooms");
  Start(server.Cdn());
  UseTheNetwork();
  AssetBundlesRepo& repo = StartRepository();
  EXPECT_EQ(
      (std::vector<std::string>{"remote_db_fetch_failed_cdn", "remote_db_success", "fetch_started", "fetch_ended"}),
      sink.places);
  EXPECT_EQ((std::vector<std::string>{"rooms_r1"}), Files::List(Data() + "/assetbundles"));
  Object& plain = Shows("plain", false);
  EXPECT_FLOAT_EQ(0.32f, DrawnWidth(plain, *loader));
  Object& shown = Shows("shown");
  EXPECT_FLOAT_EQ(0.32f, DrawnWidth(shown, *loader));

  server.Version("r2", 48);
  game.clock().Advance(60 * 60);
  Step();
  ASSERT_TRUE(Until([&] { return !repo.IsFetching(); }));
  EXPECT_EQ((std::vector<std::string>{"rooms_r2"}), Files::List(Data() + "/assetbundles"));
  // The screen that shows it keeps its pictures.
  EXPECT_FLOAT_EQ(0.32f, DrawnWidth(shown, *loader));
  EXPECT_FLOAT_EQ(0.32f, DrawnWidth(plain, *loader));

  Destroy(shown);
  Destroy(plain);
  Step();
  EXPECT_FLOAT_EQ(0.48f, DrawnWidth(Shows("next_plain", false), *loader));
  EXPECT_FLOAT_EQ(0.48f, DrawnWidth(Shows("next"), *loader));
}

}  // namespace
}  // namespace ambrel::test
