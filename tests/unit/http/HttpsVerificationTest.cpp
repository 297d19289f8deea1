/*
 * Starts a TLS server on loopback with a freshly made self-signed certificate and checks that a
 * client with default settings refuses it. The server runs on its own thread while the test polls
 * the request, and both are shut down before the results are checked. The test is skipped where
 * TLS support or the openssl command is absent.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/HttpClient.h"
#include "tests/unit/http/HttpTestSupport.h"

namespace {

// A GET to a loopback server with a self-signed certificate must fail verification: there is
// no switch that turns checking off.
TEST(HttpsVerificationTest, SelfSignedCertificateIsRefused) {
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
    GTEST_SKIP() << "cpp-httplib was built without OpenSSL support";
#else
    if (std::system("openssl version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "openssl command not available";
    httptest::TempDir dir;
    std::string cert, key;
    ASSERT_TRUE(httptest::MakeSelfSignedCertificate(dir, &cert, &key));

    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    server.set_keep_alive_timeout(1);
    server.Get("/x", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secret", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // SetCaFile is deliberately not called: naming this certificate as an authority would make it
    // acceptable.
    HttpClient client;
    auto req = client.Get("https://127.0.0.1:" + std::to_string(port) + "/x");
    httptest::Drive(client, *req);
    server.stop();
    thread.join();

    EXPECT_EQ(req->Result(), HttpResult::ConnectionError);
    EXPECT_NE(req->Error().find("certificate"), std::string::npos) << req->Error();
    // The handler would answer "secret", so an empty body shows that no content got through.
    EXPECT_TRUE(req->Body().empty());
#endif
}

}  // namespace
