// A small SMTP receiver on a free loopback port for mail tests: it speaks enough of the
// protocol for one client at a time (EHLO, optional STARTTLS with the given certificate,
// MAIL, RCPT, DATA, QUIT) and keeps what it received.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

class SmtpReceiver {
public:
    struct Mail {
        std::string from;
        std::vector<std::string> to;
        std::string data;  // the message as sent, dot-stuffing undone, without the closing dot
        bool overTls = false;
    };

    // With a certificate and key (PEM files) STARTTLS is offered; without, it is not.
    explicit SmtpReceiver(std::string certificateFile = {}, std::string keyFile = {});
    ~SmtpReceiver();
    SmtpReceiver(const SmtpReceiver&) = delete;
    SmtpReceiver& operator=(const SmtpReceiver&) = delete;

    int Port() const { return _port; }
    std::vector<Mail> Mails() const;

private:
    void Serve(int client);

    std::string _certificate;
    std::string _key;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::thread _thread;
    mutable std::mutex _mutex;
    std::vector<Mail> _mails;
};

}  // namespace TestSupport
