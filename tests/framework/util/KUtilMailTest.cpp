// Mail through the curl backend to an SMTP receiver on loopback: plain, upgraded with
// STARTTLS to a self-signed certificate trusted through the extra CA file, and the ways a
// send is refused (no upgrade offered, untrusted certificate, header injection, no backend).
#include "backends/curl/CurlMailTransport.h"
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "framework/util/KUtilMail.h"
#include "tests/support/SmtpReceiver.h"
#include "tests/support/SelfSignedCertificate.h"

#include <gtest/gtest.h>


using Engine::LogCapture;
using Engine::LogLevel;
using Engine::MailSecurity;
using Engine::MailSettings;
using TestSupport::SmtpReceiver;

namespace {

class KUtilMailTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tls = new TestSupport::SelfSignedCertificate(); }
    static void TearDownTestSuite() {
        delete tls;
        tls = nullptr;
    }
    KUtilMailTest() { engine.Web().SetMailTransport(std::make_unique<Backends::CurlMailTransport>()); }

    static MailSettings To(const SmtpReceiver& receiver, MailSecurity security, std::string caFile) {
        MailSettings settings;
        settings.host = "127.0.0.1";
        settings.port = receiver.Port();
        settings.security = security;
        settings.caFile = std::move(caFile);
        settings.timeoutSeconds = 10;
        return settings;
    }

    static inline TestSupport::SelfSignedCertificate* tls = nullptr;
    Engine::Engine engine;
};

}  // namespace

TEST_F(KUtilMailTest, APlainMailArrivesWithItsHeadersAndBody) {
    SmtpReceiver receiver;
    const std::string body = "첫 줄\n. a line that starts with a dot\nlast";
    ASSERT_TRUE(Kvo::KUtil::SendEMail(To(receiver, MailSecurity::None, ""), "Teacher <teacher@school.test>",
                                      "pupil@school.test", "공룡 결과", body));
    const auto mails = receiver.Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].from, "<teacher@school.test>");
    EXPECT_EQ(mails[0].to, std::vector<std::string>{"<pupil@school.test>"});
    EXPECT_FALSE(mails[0].overTls);
    const std::string& data = mails[0].data;
    EXPECT_NE(data.find("From: Teacher <teacher@school.test>\r\n"), std::string::npos) << data;
    EXPECT_NE(data.find("To: pupil@school.test\r\n"), std::string::npos);
    EXPECT_NE(data.find("Subject: =?UTF-8?B?6rO166OhIOqysOqzvA==?=\r\n"), std::string::npos) << data;
    EXPECT_NE(data.find("Content-Type: text/plain; charset=UTF-8\r\n"), std::string::npos);
    EXPECT_TRUE(data.ends_with("\r\n\r\n첫 줄\r\n. a line that starts with a dot\r\nlast\r\n")) << data;
}

TEST_F(KUtilMailTest, StartTlsIsRequiredAndTheCertificateChecked) {
    ASSERT_TRUE(tls->Made());
    const std::string cert = tls->CertificateFile();
    const std::string key = tls->KeyFile();
    struct Case {
        bool offersTls;
        MailSecurity security;
        std::string caFile;
        bool sent;
    };
    const Case cases[] = {
        {true, MailSecurity::StartTls, cert, true},
        {true, MailSecurity::StartTls, "", false},      // self-signed, not trusted
        {false, MailSecurity::StartTls, cert, false},   // no upgrade offered: nothing goes in the clear
    };
    for (const auto& c : cases) {
        SmtpReceiver receiver(c.offersTls ? cert : "", c.offersTls ? key : "");
        LogCapture log;
        EXPECT_EQ(Kvo::KUtil::SendEMail(To(receiver, c.security, c.caFile), "a@school.test", "b@school.test", "s", "b"),
                  c.sent)
            << c.offersTls << " " << c.caFile;
        const auto mails = receiver.Mails();
        EXPECT_EQ(mails.size(), c.sent ? 1u : 0u);
        if (c.sent) EXPECT_TRUE(mails[0].overTls);
        else EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "[KUtil] SendEMail to b@school.test failed: "));
    }
}

TEST_F(KUtilMailTest, InjectedHeadersAndAMissingBackendAreRefusedBeforeSending) {
    SmtpReceiver receiver;
    MailSettings settings = To(receiver, MailSecurity::None, "");
    settings.password = "do-not-log-me";
    settings.userName = "someone";
    LogCapture log;
    EXPECT_FALSE(Kvo::KUtil::SendEMail(settings, "a@school.test", "b@school.test", "hi\r\nBcc: c@evil.test", "b"));
    EXPECT_FALSE(Kvo::KUtil::SendEMail(settings, "a@school.test", "b@school.test\r\nRCPT TO:<c@evil.test>", "s", "b"));
    engine.Web().SetMailTransport(nullptr);
    EXPECT_FALSE(Kvo::KUtil::SendEMail(settings, "a@school.test", "b@school.test", "s", "b"));
    EXPECT_TRUE(receiver.Mails().empty());
    const auto errors = log.Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("line break"), std::string::npos);
    EXPECT_NE(errors[2].find("No mail backend is installed"), std::string::npos);
    for (const auto& line : log.AllLines()) EXPECT_EQ(line.find("do-not-log-me"), std::string::npos);
}
