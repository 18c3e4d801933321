// ServiceFixture and TestPlayer.
#include "tests/ranking/service_fixture.h"

#include <gtest/gtest.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "platform/request_signing.h"

// Runs a RankingService on a thread of the test process and talks to it over HTTP. The constructor
// fills settings_, and StartService builds the service from them, binds it, serves on thread_ and
// keeps the port in port_. StopService goes in the order stop, join, destroy, since the thread
// uses service_ until Serve returns. The request helpers build on Signed and Unsigned, and signed
// requests take their time from the same nowMs_ that the default settings give the service as its
// clock.
std::string TestPlayer::key() const { return engine::SigningKeyOfSecret(secret); }

// The name is taken as it is, so tests can also make players whose names the service must refuse.
TestPlayer TestPlayer::Make(std::string name) {
    return {engine::HexText(*engine::RandomBytes(16)), engine::HexText(*engine::RandomBytes(32)), std::move(name)};
}

ServiceFixture::ServiceFixture(void (*adjust)(ranking::ServiceSettings&)) {
    ranking::ServiceSettings settings;
    settings.redis = {"127.0.0.1", redis.port(), RedisFixture::kPassword, std::chrono::milliseconds(1000)};
    settings.listenPort = 0;
    settings.threads = 8;
    settings.now = [this] { return nowMs_.load(); };
    // Runs after the defaults are set, so a test can replace any of them, the clock included.
    if (adjust != nullptr) adjust(settings);
    settings_ = settings;
    StartService();
}

ServiceFixture::~ServiceFixture() { StopService(); }

void ServiceFixture::StartService() {
    // On the first start port_ is -1 and the configured port stands; a restart asks for the port
    // of before, so addresses handed out earlier still hold.
    if (port_ > 0) settings_.listenPort = port_;
    service_ = std::make_unique<ranking::RankingService>(settings_);
    port_ = service_->Bind();
    EXPECT_GT(port_, 0) << "cannot listen on a loopback port";
    thread_ = std::thread([this] { service_->Serve(); });
    // Waits up to about a second (500 times 2 ms) for the thread to reach Serve.
    for (int i = 0; i < 500 && !service_->running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void ServiceFixture::StopService() {
    if (!service_) return;
    service_->Stop();
    if (thread_.joinable()) thread_.join();
    service_.reset();
}

engine::HttpResponse ServiceFixture::Get(const std::string& path) const {
    return engine::SendHttpRequest({"GET", url(path), {}, ""}, {});
}

engine::HttpResponse ServiceFixture::Unsigned(const std::string& path, const std::string& body) const {
    return engine::SendHttpRequest({"POST", url(path), {}, body}, {});
}

engine::HttpResponse ServiceFixture::Signed(const TestPlayer& player, const std::string& path, const std::string& body,
                                            std::int64_t timeOffset, const std::string& signingKey) const {
    // The same time goes into the header and the signature, so an offset of -301 makes a
    // well-signed request that is merely old.
    const std::int64_t time = nowSeconds() + timeOffset;
    const std::string key = signingKey.empty() ? player.key() : signingKey;
    return engine::SendHttpRequest({"POST",
                                    url(path),
                                    {{engine::kSignaturePlayerHeader, player.id},
                                     {engine::kSignatureTimeHeader, std::to_string(time)},
                                     {engine::kSignatureHeader, engine::RequestSignature(key, time, "POST", path, body)}},
                                    body},
                                   {});
}

TestPlayer ServiceFixture::Register(const std::string& name) {
    TestPlayer player = TestPlayer::Make(name);
    const auto answer = Unsigned("/v1/players",
                                 nlohmann::json{{"id", player.id}, {"key", player.key()}, {"name", name}}.dump());
    EXPECT_EQ(answer.status, 201) << answer.body;
    return player;
}

engine::HttpResponse ServiceFixture::SubmitScore(const TestPlayer& player, std::int64_t score, int level) const {
    // A fresh nonce makes the signature differ even for the same score in the same second, which
    // would otherwise be refused as a replay.
    const std::string nonce = engine::HexText(*engine::RandomBytes(8));
    return Signed(player, "/v1/scores", nlohmann::json{{"score", score}, {"level", level}, {"nonce", nonce}}.dump());
}

std::string JsonMember(const std::string& body, const char* name) {
    // With exceptions off, a body that is not JSON parses to a discarded value, which is no object
    // and so ends in "".
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object() || !json.contains(name)) return "";
    const auto& v = json[name];
    return v.is_string() ? v.get<std::string>() : v.dump();
}
