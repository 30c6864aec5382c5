#include "services/LocalServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace spider_test {

namespace {

int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    int port = 0;
    socklen_t len = sizeof a;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

bool Listening(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

void Write(const fs::path& p, const std::string& text, fs::perms perms = fs::perms(0644)) {
    std::ofstream(p, std::ios::binary) << text;
    fs::permissions(p, perms);
}

// A self-signed certificate for 127.0.0.1 and its key, in PEM files.
bool MakeCertificate(const fs::path& crt, const fs::path& key) {
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* x = X509_new();
    bool ok = pkey && x;
    if (ok) {
        X509_set_version(x, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
        X509_gmtime_adj(X509_getm_notBefore(x), -3600);
        X509_gmtime_adj(X509_getm_notAfter(x), 24L * 3600);
        X509_set_pubkey(x, pkey);
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(x, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            ok = ok && ext && X509_add_ext(x, ext, -1);
            X509_EXTENSION_free(ext);
        }
        ok = ok && X509_sign(x, pkey, EVP_sha256()) > 0;
    }
    if (ok) {
        FILE* f = std::fopen(crt.c_str(), "w");
        ok = f && PEM_write_X509(f, x);
        if (f) std::fclose(f);
        f = std::fopen(key.c_str(), "w");
        ok = ok && f && PEM_write_PrivateKey(f, pkey, nullptr, nullptr, 0, nullptr, nullptr);
        if (f) std::fclose(f);
    }
    X509_free(x);
    EVP_PKEY_free(pkey);
    return ok;
}

// "user:{SHA}base64(sha1(password))", a form Apache's password files take.
std::string PasswordLine(const std::string& user, const std::string& password) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(password.data()), password.size(), digest);
    unsigned char encoded[64] = {};
    EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH);
    return user + ":{SHA}" + reinterpret_cast<char*>(encoded) + "\n";
}

}  // namespace

bool MakeSelfSignedCertificate(const fs::path& crt, const fs::path& key) { return MakeCertificate(crt, key); }

std::string LocalServer::ApacheBinary() {
    for (const char* p : {"/usr/sbin/apache2", "/usr/sbin/httpd"})
        if (access(p, X_OK) == 0) return p;
    return {};
}

std::string LocalServer::UnreachableUrl() { return "http://127.0.0.1:" + std::to_string(FreePort()) + "/"; }

std::string LocalServer::HttpUrl(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(httpPort_) + "/" + path;
}

std::string LocalServer::HttpsUrl(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(httpsPort_) + "/" + path;
}

void LocalServer::Serve(const std::string& name, const std::string& content) {
    Write(root_ / "www" / name, content);
}

bool LocalServer::Start() {
    const std::string apache = ApacheBinary();
    if (apache.empty()) {
        error = "apache2 is not installed";
        return false;
    }
    char tmpl[] = "/tmp/spider-server-XXXXXX";
    if (!mkdtemp(tmpl)) {
        error = "no temporary folder";
        return false;
    }
    root_ = tmpl;
    // Apache's children may run as another user: everything is readable, the
    // WebDAV folder and its lock folder belong to that user.
    fs::permissions(root_, fs::perms(0755));
    for (const char* d : {"www", "cgi", "dav", "lock", "run"}) fs::create_directory(root_ / d);
    const std::string dir = root_.string();

    if (!MakeCertificate(root_ / "server.crt", root_ / "server.key")) {
        error = "the certificate could not be made";
        return false;
    }
    Write(root_ / "htpasswd", PasswordLine(kUser, kPassword));
    Write(root_ / "cgi" / "fail.cgi",
          "#!/bin/sh\nprintf 'Status: 500 Internal Server Error\\r\\nContent-Type: "
          "text/plain\\r\\n\\r\\nbroken'\n",
          fs::perms(0755));
    Write(root_ / "cgi" / "stall.cgi",
          "#!/bin/sh\nsleep " + std::to_string(kStallSeconds) +
              "\nprintf 'Content-Type: application/json\\r\\n\\r\\n{}'\n",
          fs::perms(0755));

    std::string runAs;
    if (geteuid() == 0) {
        // As root Apache hands its children to an unprivileged user.
        const passwd* pw = getpwnam("nobody");
        const group* gr = getgrnam("nogroup");
        if (!gr) gr = getgrnam("nobody");
        if (!pw || !gr) {
            error = "no unprivileged user for Apache's children";
            return false;
        }
        runAs = std::string("User nobody\nGroup ") + gr->gr_name + "\n";
        for (const char* d : {"dav", "lock", "run"}) chown((root_ / d).c_str(), pw->pw_uid, gr->gr_gid);
    }

    // Another program may take a port between its choice and Apache's start:
    // then Apache stops at once and the start is tried again on other ports.
    for (int attempt = 0; attempt < 3; ++attempt) {
        httpPort_ = FreePort();
        httpsPort_ = FreePort();
        const std::string mods = "/usr/lib/apache2/modules/";
        std::ostringstream conf;
        conf << "ServerRoot " << dir << "\n"
             << "DefaultRuntimeDir " << dir << "/run\n"
             << "PidFile " << dir << "/run/httpd.pid\n"
             << "Mutex file:" << dir << "/run default\n"
             << "ErrorLog " << dir << "/error.log\n"
             << "LogLevel warn\n";
        for (const char* m : {"mpm_prefork", "authz_core", "authn_core", "auth_basic", "authn_file",
                              "authz_user", "mime", "alias", "dav", "dav_fs", "ssl", "socache_shmcb", "cgi"})
            conf << "LoadModule " << m << "_module " << mods << "mod_" << m << ".so\n";
        conf << runAs << "ServerName 127.0.0.1\n"
             << "StartServers 2\nMinSpareServers 1\nMaxSpareServers 4\nMaxRequestWorkers 16\n"
             << "TypesConfig /etc/mime.types\n"
             << "Listen 127.0.0.1:" << httpPort_ << "\n"
             << "Listen 127.0.0.1:" << httpsPort_ << "\n"
             << "DocumentRoot " << dir << "/www\n"
             << "<Directory " << dir << "/www>\n  Require all granted\n</Directory>\n"
             << "ScriptAlias /cgi/ " << dir << "/cgi/\n"
             << "<Directory " << dir << "/cgi>\n  Require all granted\n</Directory>\n"
             << "DavLockDB " << dir << "/lock/DavLock\n"
             << "<VirtualHost 127.0.0.1:" << httpsPort_ << ">\n"
             << "  SSLEngine on\n"
             << "  SSLCertificateFile " << dir << "/server.crt\n"
             << "  SSLCertificateKeyFile " << dir << "/server.key\n"
             << "  Alias /dav " << dir << "/dav\n"
             << "  <Directory " << dir << "/dav>\n"
             << "    Dav On\n    AuthType Basic\n    AuthName \"Spider\"\n"
             << "    AuthBasicProvider file\n    AuthUserFile " << dir << "/htpasswd\n"
             << "    Require valid-user\n  </Directory>\n"
             << "</VirtualHost>\n";
        Write(root_ / "httpd.conf", conf.str());

        pid_ = fork();
        if (pid_ == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            setpgid(0, 0);
            const std::string confPath = dir + "/httpd.conf";
            execl(apache.c_str(), apache.c_str(), "-DFOREGROUND", "-f", confPath.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Up to ten seconds for both ports to take connections.
        for (int i = 0; i < 200; ++i) {
            if (Listening(httpPort_) && Listening(httpsPort_)) return true;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                std::ifstream log(root_ / "error.log");
                std::ostringstream text;
                text << log.rdbuf();
                error = "apache2 stopped at start: " + text.str();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (pid_ > 0) {
            error = "apache2 did not start listening";
            Stop();
            return false;
        }
    }
    return false;
}

void LocalServer::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    if (!root_.empty()) {
        std::error_code ec;
        fs::remove_all(root_, ec);
        root_.clear();
    }
}

}  // namespace spider_test
