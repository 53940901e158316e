/*
 * Tests the bridge between a caller with an API key and an article page connected over a
 * WebSocket. The test plays the page: it takes a request from the socket's inbox and sends the
 * result back through the session. The tool call blocks until then, so it runs on another thread.
 */
#include <condition_variable>
#include <deque>
#include <future>

#include "services/remote_tools/fixture.hpp"

namespace lumaquill::services {
namespace {

/// The page's end of the bridge.
class PageSocket : public WebSocket {
 public:
  void send(std::string text) override {
    const std::lock_guard lock(mutex_);
    inbox_.push_back(Json::parse(text));
    arrived_.notify_all();
  }
  void close(int, std::string) override { closed = true; }

  // Waits without a time limit and hands out messages in order of arrival, so one left unread is
  // returned by the next call.
  Json next_message() {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [&] { return !inbox_.empty(); });
    auto message = inbox_.front();
    inbox_.pop_front();
    return message;
  }

  WebSocketSession session;
  std::atomic<bool> closed = false;

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Json> inbox_;
};

class RemoteDevices : public RemoteToolsTest {
 protected:
  ~RemoteDevices() override {
    // A session and its socket hold each other.
    for (const auto& page : pages) page->session = {};
  }

  Response upgrade(const std::string& protocols) {
    Request request{.method = "GET", .headers = {{"sec-websocket-protocol", protocols}}};
    request.set_target("/article-bridge?deviceId=desk&deviceName=Desk");
    return services().answer(request);
  }

  // The reference outlives growth of pages, because the vector holds shared pointers. The session
  // has to be stored before opened() is called on it.
  PageSocket& connect(Who who) {
    const auto page = pages.emplace_back(std::make_shared<PageSocket>());
    page->session = upgrade("lumaquill.article.v1, lumaquill-token." + token(who)).websocket.value();
    page->session.opened(page);
    return *page;
  }

  std::future<Json> list_articles() {
    return std::async(std::launch::async, [this] {
      return use(key, "list_articles", {{"deviceId", "desk"}});
    });
  }

  static void answer(PageSocket& page, const Json& request, const Json& result) {
    page.session.received(to_json_text(
        {{"type", "result"}, {"requestId", request["requestId"]}, {"ok", true}, {"result", result}}));
  }

  const Key key = create_key(Who::owner, {"articles:read"});
  std::vector<std::shared_ptr<PageSocket>> pages;
};

TEST_F(RemoteDevices, OnlyASignedInPageMayConnect) {
  EXPECT_EQ(upgrade("lumaquill.article.v1").status, 401);
  EXPECT_EQ(upgrade("lumaquill.article.v1, lumaquill-token." + key.text).status, 401);
  EXPECT_EQ(upgrade("lumaquill-token." + token(Who::owner)).status, 400);

  auto& page = connect(Who::owner);
  EXPECT_EQ(use(key, "list_article_devices")["devices"].size(), 1);
  sql("DELETE FROM sessions WHERE user_id = '{owner}'");
  // The key is still accepted, but the page's sign-in is gone, so its device counts as offline and
  // the socket is closed.
  EXPECT_EQ(list_articles().get()["code"], "DEVICE_OFFLINE");
  EXPECT_TRUE(page.closed);
}

TEST_F(RemoteDevices, ARequestIsBetweenAKeyAndTheLatestSocketOfItsOwnersDevice) {
  auto& earlier = connect(Who::owner);
  auto& page = connect(Who::owner);
  auto& impostor = connect(Who::other_user);
  EXPECT_TRUE(earlier.closed);
  // The replaced socket reports its end late, and this must not take the newer connection away.
  earlier.session.closed();

  auto result = list_articles();
  const auto request = page.next_message();
  EXPECT_EQ(request["params"], Json::object());
  // Has the right request id but comes from another user's page with the same device id, so it is
  // ignored. Text that is not JSON does not end the request either.
  answer(impostor, request, "forged");
  page.session.received("not JSON");
  answer(page, request, "real");
  EXPECT_EQ(result.get(), "real");
}

TEST_F(RemoteDevices, AnUnansweredRequestEndsAtItsDeadlineOrWithItsKeyOrSocket) {
  auto& page = connect(Who::owner);
  const auto expect_cancelled = [&](const char* code, const std::function<void()>& cause) {
    auto result = list_articles();
    // Taking the request off the socket first makes sure it is pending before the cause strikes.
    const auto request = page.next_message();
    cause();
    EXPECT_EQ(result.get()["code"], code);
    EXPECT_EQ(page.next_message(), Json({{"type", "cancel"}, {"requestId", request["requestId"]}}));
  };
  expect_cancelled("OPERATION_RESULT_UNKNOWN", [&] { advance(std::chrono::seconds(119)); });
  expect_cancelled("INVALID_API_KEY", [&] {
    rpc(Who::owner, "revoke_external_api_key", {{"p_key_id", key.id}});
  });

  // Restores the key revoked above, so the last case fails because of the socket and not the key.
  sql("UPDATE external_api_keys SET revoked_at = NULL");
  auto result = list_articles();
  page.next_message();
  page.session.closed();
  EXPECT_EQ(result.get()["code"], "OPERATION_RESULT_UNKNOWN");
}

}  // namespace
}  // namespace lumaquill::services
