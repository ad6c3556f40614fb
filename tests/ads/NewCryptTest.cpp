/*
 * Exercises NewCrypt, which takes marker strings out of a cipher text, decrypts the rest under a
 * pass phrase held for the whole process, and hands failures back as text. Messages come from
 * NewCrypt::Encrypt or, where the outcome must repeat, from seeded helpers. The pass phrase and
 * two environment variables are shared state, so the fixture resets them around each test. A
 * changed variable counts only after ReloadPassPhrase, which is why the environment tests call it
 * after setenv.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Log.h"

#include "ads/CryptTestSupport.h"
#include "ads/NewCrypt.h"
#include "ads/Secure.h"

namespace sd::test {
namespace {

constexpr std::string_view kPlain = "com.steadydrive.promo.racer";

// Each test starts with the test pass phrase set and the configuration variables unset.
class NewCryptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Unset first, so that a pass phrase configured in the developer's own shell cannot reach
        // a test that reloads.
        unsetenv(NewCrypt::PassPhraseVariable);
        unsetenv(NewCrypt::PassPhraseFileVariable);
        NewCrypt::SetPassPhrase(kTestPassPhrase);
    }
    void TearDown() override {
        unsetenv(NewCrypt::PassPhraseVariable);
        unsetenv(NewCrypt::PassPhraseFileVariable);
        // The pass phrase is static and would outlive the fixture. Removing the directory is no
        // error for tests that never wrote a file.
        NewCrypt::ClearPassPhrase();
        std::filesystem::remove_all(Dir());
    }
    // The process id keeps test processes running side by side out of each other's files. Nothing
    // is created here; WriteFile does that.
    std::filesystem::path Dir() {
        return std::filesystem::temp_directory_path() /
               ("sd_newcrypt_" + std::to_string(::getpid()));
    }
    std::filesystem::path WriteFile(const std::string& name, const std::string& content) {
        std::filesystem::create_directories(Dir());
        const std::filesystem::path path = Dir() / name;
        // Binary mode keeps "\r\n" as written, and the temporary stream closes at the end of the
        // statement, so the content is on disk before the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // A cipher text with at least two "K"s, fixed so that failures repeat.
    static std::string CipherTextWithK() {
        // Tries seeds 0, 2, 4 and so on and returns the first match, hence the same text in each
        // run. Two "K"s are needed so that replacing one of them still leaves a plain one.
        for (std::uint32_t seed = 0;; seed += 2) {
            std::string text = EncryptSeeded(kPlain, kTestPassPhrase, seed);
            if (std::count(text.begin(), text.end(), 'K') >= 2) return text;
        }
    }
};

// The search goes on behind the inserted text, so a replacement that contains the searched string
// cannot loop: in "KK" the first "K" becomes the five characters "?-#-?" and the search resumes at
// index 5, on the second "K". An empty from would never end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(NewCryptTest, MarkersAreUndoneBeforeDecryption) {
    const std::string text = CipherTextWithK();
    const std::size_t firstK = text.find('K');
    struct Case {
        const char* what;
        std::string data;
    };
    // All rows must reduce to the same text: "?-#-?" turns back into "K" and "*_*" vanishes. The
    // cuts at 5 and 25 are within range, since 27 plain bytes make a 96-byte message, 128 Base64
    // characters.
    const Case cases[] = {
        {"no markers", text},
        {"every K as ?-#-?", ReplaceAll(text, "K", "?-#-?")},
        {"one K as ?-#-?", text.substr(0, firstK) + "?-#-?" + text.substr(firstK + 1)},
        {"*_* at the start, inside, twice in a row and at the end",
         "*_*" + text.substr(0, 5) + "*_**_*" + text.substr(5, 20) + "*_*" + text.substr(25) +
             "*_*"},
        {"both markers", ReplaceAll(text, "K", "*_*?-#-?*_*")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NewCrypt::Result result = NewCrypt::TryDecrypt(c.data);
        EXPECT_TRUE(result.Ok) << result.Text;
        EXPECT_EQ(result.Text, kPlain);
    }
}

TEST_F(NewCryptTest, SubstitutionsRunInTheirFixedOrder) {
    EXPECT_EQ(NewCrypt::Unmark("a?-*_*#-?b"), "a?-#-?b");  // deletion comes second: no new "K"
    // The first step gives "K*_*K", the second deletes the marker between.
    EXPECT_EQ(NewCrypt::Unmark("?-#-?*_*?-#-?"), "KK");
    const std::string text = CipherTextWithK();
    const std::size_t firstK = text.find('K');
    // Deleting the inner marker leaves a literal "?-#-?" in the text, whose characters are not in
    // the Base64 alphabet, so decoding has to fail.
    const std::string data = text.substr(0, firstK) + "?-*_*#-?" + text.substr(firstK + 1);
    const NewCrypt::Result result = NewCrypt::TryDecrypt(data);
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Text.find("Base64"), std::string::npos) << result.Text;
}

TEST_F(NewCryptTest, FailuresComeBackAsTheirMessageText) {
    LogCapture log;
    struct Case {
        const char* what;
        std::string data;
        const char* messagePart;
    };
    // Each row gets as far as a different check: length, alphabet, presence of cipher bytes,
    // padding. The last one needs its fixed seed, because a wrong key yields valid padding by
    // chance about once in 256 messages.
    const Case cases[] = {
        {"empty", "", "fewer than the 64"},
        {"not Base64", "hello world", "Base64"},
        {"exactly salt and IV", Base64Of(RandomBytes(64, 3)), "no cipher bytes"},
        {"wrong pass phrase", EncryptSeeded(kPlain, "SOME#OTHER@PHRASE", 41), "padding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NewCrypt::Result result = NewCrypt::TryDecrypt(c.data);
        EXPECT_FALSE(result.Ok);
        EXPECT_NE(result.Text.find(c.messagePart), std::string::npos) << result.Text;
        // Decrypt has only a string to return, so the message stands where the plain text would;
        // TryDecrypt's Ok tells the two apart.
        EXPECT_EQ(NewCrypt::Decrypt(c.data), result.Text);
        EXPECT_EQ(result.Text.find(kTestPassPhrase), std::string::npos);
    }
    for (const LogLine& line : log.Lines())
        EXPECT_EQ(line.text.find(kTestPassPhrase), std::string::npos) << line.text;
}

TEST_F(NewCryptTest, WithoutPassPhraseEveryDecryptionSaysSo) {
    const std::string text = NewCrypt::Encrypt(kPlain);
    NewCrypt::ClearPassPhrase();
    const NewCrypt::Result result = NewCrypt::TryDecrypt(text);
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Text.find("not configured"), std::string::npos) << result.Text;
    // With a pass phrase set, empty input is reported as too short; here the missing pass phrase
    // must be reported instead, so it is checked first.
    EXPECT_NE(NewCrypt::Decrypt("").find("not configured"), std::string::npos);
    // Encrypt throws rather than returning its message, which a caller could mistake for cipher
    // text.
    EXPECT_THROW(NewCrypt::Encrypt(kPlain), CryptError);
    EXPECT_FALSE(NewCrypt::HasPassPhrase());
}

TEST_F(NewCryptTest, PassPhraseComesFromTheEnvironmentOnce) {
    const std::string text = NewCrypt::Encrypt(kPlain);
    const std::string file =
        WriteFile("phrase", std::string(kTestPassPhrase) + "\r\nsecond line\n");
    const std::string wrongFile = WriteFile("wrong", "WRONG\n");

    // The variable holding the pass phrase wins over the file.
    setenv(NewCrypt::PassPhraseVariable, std::string(kTestPassPhrase).c_str(), 1);
    // Points to a wrong phrase on purpose: if the file won, the decryption below would fail.
    setenv(NewCrypt::PassPhraseFileVariable, wrongFile.c_str(), 1);
    NewCrypt::ReloadPassPhrase();
    EXPECT_EQ(NewCrypt::Decrypt(text), kPlain);

    // First line of the file, line ending stripped.
    unsetenv(NewCrypt::PassPhraseVariable);
    setenv(NewCrypt::PassPhraseFileVariable, file.c_str(), 1);
    NewCrypt::ReloadPassPhrase();
    EXPECT_EQ(NewCrypt::Decrypt(text), kPlain);

    // Read once: a later change of the environment does not count until a reload.
    setenv(NewCrypt::PassPhraseFileVariable, wrongFile.c_str(), 1);
    EXPECT_EQ(NewCrypt::Decrypt(text), kPlain);
}

TEST_F(NewCryptTest, UnreadablePassPhraseFileLeavesItUnconfigured) {
    const std::string text = NewCrypt::Encrypt(kPlain);
    const std::string empty = WriteFile("empty", "\n");
    const std::string missing = (Dir() / "missing").string();
    // A file whose first line is empty, a path that does not exist, and a directory.
    for (const std::string& path : {empty, missing, Dir().string()}) {
        SCOPED_TRACE(path);
        LogCapture log;
        setenv(NewCrypt::PassPhraseFileVariable, path.c_str(), 1);
        NewCrypt::ReloadPassPhrase();
        EXPECT_NE(NewCrypt::Decrypt(text).find("not configured"), std::string::npos);
        EXPECT_TRUE(log.Contains(path, LogLevel::Warning));
        // The same path that only logs a warning on a reload throws when it is named explicitly.
        EXPECT_THROW(NewCrypt::SetPassPhraseFromFile(path), CryptError);
    }
    // No line ending this time: a file that ends right after the phrase is accepted, and the
    // failures before it leave nothing behind.
    NewCrypt::SetPassPhraseFromFile(WriteFile("good", std::string(kTestPassPhrase)));
    EXPECT_EQ(NewCrypt::Decrypt(text), kPlain);
}

}  // namespace
}  // namespace sd::test
