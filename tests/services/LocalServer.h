#pragma once
// A real web server on the loopback interface for the online services' tests:
// Debian's Apache in the foreground with a configuration written here, its own
// ports and folders. It serves plain files over HTTP (with ETag and 304
// answers), two small scripts (one answers 500, one stalls), and a WebDAV
// folder over HTTPS behind basic authentication, with a self-signed
// certificate made for 127.0.0.1.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace spider_test {

// Writes a self-signed certificate for 127.0.0.1 (valid for a day) and its key as
// PEM files; false when they could not be made.
bool MakeSelfSignedCertificate(const std::filesystem::path& crt, const std::filesystem::path& key);

class LocalServer {
public:
    static constexpr const char* kUser = "player";
    static constexpr const char* kPassword = "s3cret-Pass";

    // Where Apache is, or empty when it is not installed.
    static std::string ApacheBinary();

    // Starts the server; false (with the reason in `error`) when it did not come up.
    bool Start();
    void Stop();
    ~LocalServer() { Stop(); }

    // Writes a file the server serves at http://127.0.0.1:port/<name>.
    void Serve(const std::string& name, const std::string& content);
    std::string HttpUrl(const std::string& path) const;   // "http://127.0.0.1:port/" + path
    std::string HttpsUrl(const std::string& path) const;  // "https://127.0.0.1:port/" + path
    // The WebDAV folder's address over HTTPS ("https://127.0.0.1:port/dav").
    std::string DavUrl() const { return HttpsUrl("dav"); }
    // The certificate the HTTPS port shows (give it as the request's CA bundle).
    std::string CaFile() const { return (root_ / "server.crt").string(); }
    // The file the WebDAV folder holds at a path under it.
    std::filesystem::path DavPath(const std::string& relative) const { return root_ / "dav" / relative; }
    // A loopback address where nothing listens.
    static std::string UnreachableUrl();
    // Seconds the stalling script waits before it answers.
    static constexpr int kStallSeconds = 2;

    std::string error;

private:
    std::filesystem::path root_;
    int httpPort_ = 0, httpsPort_ = 0;
    pid_t pid_ = -1;
};

}  // namespace spider_test
