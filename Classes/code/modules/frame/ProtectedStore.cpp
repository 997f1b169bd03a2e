// The desktop protected store: AES-256-GCM values under a per-install key file, both
// written privately and replaced by rename.
#include "modules/frame/ProtectedStore.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/log/Log.h"

namespace {

// Encrypts each named value into its own .sec file, laid out as IV, ciphertext and tag. Both put
// and get check the name, then take the key from loadOrCreateKey, which makes the key file on
// first use. The name is authenticated along with the value, so a file moved to another name no
// longer decrypts. Value and key files both go through writePrivate. The installed store is a
// plain pointer that is not owned here.
ProtectedStore* g_store = nullptr;
constexpr size_t kKeySize = 32, kIvSize = 12, kTagSize = 16;

// On a read error the result is false, but out may already hold part of the file.
bool readAll(const std::string& path, std::string& out)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    out.clear();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart.
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

// Written to a fresh 0600 file, then renamed over the old one.
bool writePrivate(const std::string& path, const std::string& bytes)
{
    std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str());
    // The 0600 mode applies only when open creates the file, so a leftover is unlinked first and
    // O_EXCL refuses to reuse one.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked, so the loop goes on from the count already
        // done.
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += size_t(w);
    }
    // Synced before the rename, so that the final name does not come to stand for contents that
    // never reached the disk.
    bool ok = ::fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is released even when fsync
    // failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

// Frees the context on every return path of put and get.
struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

} // namespace

void setProtectedStore(ProtectedStore* store) { g_store = store; }
ProtectedStore* getProtectedStore() { return g_store; }

DesktopProtectedStore::DesktopProtectedStore(const std::string& storageRoot) : m_root(storageRoot) {}

// The name becomes part of a path unchanged, so '/' and a leading dot are refused: "../x" fails on
// its first character, while "a.b" passes. The length may be 1 to 64.
bool DesktopProtectedStore::isPlainName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || name[0] == '.')
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    return true;
}

// Fills key only when it returns true. A refused key file is left in place and not replaced, since
// a new key would make the values stored under the old one unreadable.
bool DesktopProtectedStore::loadOrCreateKey(unsigned char key[32])
{
    ::mkdir(m_root.c_str(), 0755);
    // From the second call on the folder is normally there, so EEXIST is no failure.
    if (::mkdir(folder().c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    std::string path = folder() + "/store.key";
    std::string bytes;
    struct stat st;
    // lstat describes a link itself, so a symbolic link fails the regular-file test. For the mode,
    // 0640 & 077 gives 040 and is refused, while 0600 gives 0.
    if (::lstat(path.c_str(), &st) == 0) {
        // A key readable by others, or not a plain file, is not trusted.
        if (!S_ISREG(st.st_mode) || (st.st_mode & 077) != 0 || !readAll(path, bytes) || bytes.size() != kKeySize) {
            Tarvik::Log::instance().logerror_f("protected store: key file refused");
            return false;
        }
    } else {
        bytes.resize(kKeySize);
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&bytes[0]), int(kKeySize)) != 1 || !writePrivate(path, bytes))
            return false;
    }
    memcpy(key, bytes.data(), kKeySize);
    // A plain memset before the string is freed could be optimised away; this call is not.
    OPENSSL_cleanse(&bytes[0], bytes.size());
    return true;
}

bool DesktopProtectedStore::put(const std::string& name, const std::string& value)
{
    unsigned char key[kKeySize];
    if (!isPlainName(name) || !loadOrCreateKey(key))
        return false;
    // GCM needs a different IV for every encryption under one key, so a new one is drawn on each
    // put, even for the same name.
    unsigned char iv[kIvSize];
    if (RAND_bytes(iv, int(kIvSize)) != 1)
        return false;
    std::string out(reinterpret_cast<char*>(iv), kIvSize);
    std::vector<unsigned char> cipher(value.size() + 16);
    int len = 0, total = 0;
    CipherContext c;
    // The update with a null output adds the name as authenticated data only; the length it sets
    // is overwritten by the next update.
    bool ok = EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key, iv) == 1 &&
              EVP_EncryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(name.data()),
                                int(name.size())) == 1 &&
              EVP_EncryptUpdate(c.ctx, cipher.data(), &len, reinterpret_cast<const unsigned char*>(value.data()),
                                int(value.size())) == 1;
    total = len;
    unsigned char tag[kTagSize];
    ok = ok && EVP_EncryptFinal_ex(c.ctx, cipher.data() + total, &len) == 1;
    total += len;
    // The tag exists only once the final call has succeeded.
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, int(kTagSize), tag) == 1;
    OPENSSL_cleanse(key, sizeof key);
    if (!ok)
        return false;
    // A value of 5 bytes gives a file of 12 + 5 + 16 = 33 bytes.
    out.append(reinterpret_cast<char*>(cipher.data()), size_t(total));
    out.append(reinterpret_cast<char*>(tag), kTagSize);
    return writePrivate(folder() + "/" + name + ".sec", out);
}

// Leaves value untouched unless the whole file has been authenticated.
bool DesktopProtectedStore::get(const std::string& name, std::string& value)
{
    unsigned char key[kKeySize];
    std::string bytes;
    // At least 28 bytes are required, or the subtraction for bodySize would wrap around. The file
    // is read before the key, so asking for an absent value creates no key file.
    if (!isPlainName(name) || !readAll(folder() + "/" + name + ".sec", bytes) || bytes.size() < kIvSize + kTagSize ||
        !loadOrCreateKey(key))
        return false;
    const unsigned char* iv = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* body = iv + kIvSize;
    size_t bodySize = bytes.size() - kIvSize - kTagSize;
    std::vector<unsigned char> tag(body + bodySize, body + bodySize + kTagSize);
    std::vector<unsigned char> plain(bodySize + 16);
    int len = 0, total = 0;
    CipherContext c;
    bool ok = EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key, iv) == 1 &&
              EVP_DecryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(name.data()),
                                int(name.size())) == 1 &&
              EVP_DecryptUpdate(c.ctx, plain.data(), &len, body, int(bodySize)) == 1;
    total = len;
    // The tag must be set before the final call, which compares it; until then the decrypted bytes
    // are unproven.
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, int(kTagSize), tag.data()) == 1;
    ok = ok && EVP_DecryptFinal_ex(c.ctx, plain.data() + total, &len) == 1;
    OPENSSL_cleanse(key, sizeof key);
    if (!ok) {
        // Bytes that failed the check are wiped and never handed out.
        OPENSSL_cleanse(plain.data(), plain.size());
        return false;
    }
    total += len;
    value.assign(reinterpret_cast<char*>(plain.data()), size_t(total));
    OPENSSL_cleanse(plain.data(), plain.size());
    return true;
}

// Also false when no value of that name is stored; the key file stays.
bool DesktopProtectedStore::erase(const std::string& name)
{
    if (!isPlainName(name))
        return false;
    return ::unlink((folder() + "/" + name + ".sec").c_str()) == 0;
}
