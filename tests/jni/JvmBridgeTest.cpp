// The bridge in a real JVM under -Xcheck:jni, against a Java class of our own:
// every call into Java, every native called from Java, texts both ways, and the
// missing-method paths. The JVM's own warnings are captured and must stay empty.
#ifdef KELM_JVM_TESTS

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "BridgeFakes.h"
#include "jni/bridge/JavaCalls.h"
#include "jni/bridge/JavaNative.h"
#include "jni/bridge/JniHelper.h"
#include "jni/bridge/JniJavaSide.h"
#include "jni/bridge/JniText.h"

// Lets the test class's System.loadLibrary("kelm") find the natives in this
// executable, as a statically linked JNI library.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_kelm(JavaVM* vm, void*) {
    // Stores the VM as soon as Java loads the library, before a native called from Java can need
    // it. jvm() stores it too, for tests that call into Java without loading the library first.
    kelmjni::setJavaVM(vm);
    // The load hook of a statically linked library has to report at least JNI 1.8.
    return JNI_VERSION_1_8;
}

namespace {

// Guards g_jvmOutput: the VM may print from its own threads while a test is taking the text.
std::mutex g_jvmOutputMutex;
std::string g_jvmOutput;

// Stands in for the VM's vfprintf. It keeps a copy of each message for TearDown to search, still
// prints it to the stream the VM chose, and returns the formatted length as vfprintf would.
jint JNICALL captureJvmOutput(FILE* stream, const char* format, va_list args) {
    char buf[4096];
    va_list copy;
    // Formatting uses up an argument list, so it works on a copy and leaves the caller's list as
    // it was.
    va_copy(copy, args);
    const int n = vsnprintf(buf, sizeof buf, format, copy);
    va_end(copy);
    {
        // The lock covers just the append; the block ends before the slower write to the stream.
        std::lock_guard<std::mutex> lock(g_jvmOutputMutex);
        g_jvmOutput += buf;
    }
    fputs(buf, stream);
    return n;
}

std::string takeJvmOutput() {
    std::lock_guard<std::mutex> lock(g_jvmOutputMutex);
    std::string out;
    // Swapping with an empty string takes the text and resets the buffer in one step, so no
    // message is returned twice.
    out.swap(g_jvmOutput);
    return out;
}

// One VM per process: it cannot be created twice.
JNIEnv* jvm() {
    // The initialiser runs on the first call only, and a failure is remembered too: later calls
    // return the same null instead of trying again. The environment belongs to the thread that
    // created the VM, so tests must use it from that thread.
    static JNIEnv* env = [] {
        static std::string classPath = std::string("-Djava.class.path=") + KELM_JNI_TEST_JAR;
        JavaVMOption options[4];
        options[0].optionString = const_cast<char*>(classPath.c_str());
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        // Makes the VM use fewer operating system signals, leaving them to the test process.
        options[2].optionString = const_cast<char*>("-Xrs");
        // This option carries its value in extraInfo: the function the VM sends its messages
        // through.
        options[3].optionString = const_cast<char*>("vfprintf");
        options[3].extraInfo = reinterpret_cast<void*>(&captureJvmOutput);
        JavaVMInitArgs args;
        args.version = JNI_VERSION_1_8;
        args.nOptions = 4;
        args.options = options;
        // An option the VM does not know makes creation fail. Otherwise a lost -Xcheck:jni would
        // leave the tests passing with nothing checked.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        JNIEnv* e = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&e), &args) != JNI_OK) {
            return static_cast<JNIEnv*>(nullptr);
        }
        kelmjni::setJavaVM(vm);
        return e;
    }();
    return env;
}

// FindClass wants the package separated by slashes, not dots.
const char* const kActivity = "org/kelm/game/KelmActivity";

// Gives each test a clean start on the one shared VM. SetUp opens a local reference frame and
// drops what earlier tests left in Java's statics and in the captured output; TearDown closes the
// frame and then requires that the VM reported nothing in between.
class JvmBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        env = jvm();
        ASSERT_NE(env, nullptr) << "no JVM";
        // A frame whose capacity the bridge's leaks would exceed: -Xcheck:jni then warns.
        ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
        activity = env->FindClass(kActivity);
        ASSERT_NE(activity, nullptr);
        // The call record lives in a static of the Java class and outlasts the fixture, so entries
        // from an earlier test are discarded here.
        takeStatic("takeCalls");
        takeJvmOutput();
    }
    void TearDown() override {
        setJavaSide(nullptr);
        // Without a VM, SetUp stopped before opening a frame, so there is nothing to check or pop.
        if (env == nullptr) return;
        EXPECT_FALSE(env->ExceptionCheck());
        // A pending exception has been reported by the line above; clearing it keeps it out of the
        // next test.
        env->ExceptionClear();
        // Releases `activity` and any other local reference made since SetUp; null means none is
        // carried out to the outer frame.
        env->PopLocalFrame(nullptr);
        // Taken after the pop so that a complaint about the pop itself is caught as well.
        const std::string out = takeJvmOutput();
        EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
        EXPECT_EQ(out.find("FATAL"), std::string::npos) << out;
    }

    // Calls a static ()Ljava/lang/String; method of the activity.
    std::string takeStatic(const char* name) {
        jmethodID m = env->GetStaticMethodID(activity, name, "()Ljava/lang/String;");
        EXPECT_NE(m, nullptr) << name;
        if (m == nullptr) {
            // A failed look-up leaves an exception pending, and most JNI calls are not allowed
            // until it is cleared.
            env->ExceptionClear();
            return "";
        }
        auto s = static_cast<jstring>(env->CallStaticObjectMethod(activity, m));
        EXPECT_FALSE(env->ExceptionCheck()) << name;
        std::string out = kelmjni::javaStringToUtf8(env, s);
        // `out` is a separate C++ copy, so the reference can go at once instead of using a slot of
        // the 16-slot frame.
        env->DeleteLocalRef(s);
        return out;
    }

    void setStaticString(const char* field, const char* utf8) {
        jfieldID f = env->GetStaticFieldID(activity, field, "Ljava/lang/String;");
        ASSERT_NE(f, nullptr);
        jstring s = utf8 ? kelmjni::newJavaString(env, utf8) : nullptr;
        env->SetStaticObjectField(activity, f, s);
        if (s) env->DeleteLocalRef(s);
    }

    std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        for (const auto& l : scope.journal.lines) {
            if (l.rfind("log ", 0) == 0) out.push_back(l.substr(4));
        }
        return out;
    }

    JNIEnv* env = nullptr;
    jclass activity = nullptr;
    BridgeFixtureScope scope;
};

// Passes through each call that returns nothing, in a fixed order the expected record relies on.
// The texts include U+1F600, four bytes in UTF-8 but a surrogate pair in Java, and the three-byte
// characters U+5B9D and U+77F3.
void callEveryJavaMethod() {
    openURLInExplore("a\xF0\x9F\x98\x80");
    PurchasePay("\xE5\xAE\x9D\xE7\x9F\xB3", 60, "o-1", 1001);
    ExchangeRedeemCode(3, "GIFT");
    doLogin();
    Logout();
    exitgame();
    onBackKeyDown();
    HorvuCreateRole();
    HorvuLoginRole();
    HorvuUpdateLevel();
}

TEST_F(JvmBridgeTest, CallsIntoJavaCrossWithTheirArgumentsAndTexts) {
    JniJavaSide side(kActivity);
    setJavaSide(&side);
    callEveryJavaMethod();
    EXPECT_EQ(getAppPackageName(), "org.kelm.test");
    EXPECT_EQ(getAppExternalRootPath(), "/tmp/kelm-root/");
    // JNI's own string functions use a modified UTF-8 that writes such a character as two
    // three-byte halves, so getting these four bytes back shows the text went through a real
    // conversion.
    EXPECT_EQ(getUID(), "uid-\xF0\x9F\x98\x80-\xE4\xB8\xAD");  // a supplementary character survives
    EXPECT_EQ(getSDKCurTime(), "");                          // Java answered null
    EXPECT_EQ(getServerKey(), "key-1");
    // Java reports texts as hexadecimal code points, which shows damage that printed characters
    // could hide: the four bytes after 'a' must arrive as the single value 1f600.
    EXPECT_EQ(takeStatic("takeCalls"),
              "openURLInSystemExplorer [61 1f600]\n"
              "ActivatePayActivity [5b9d 77f3] 60 [6f 2d 31] 1001\n"
              "ExchangeRedeemCode 3 [47 49 46 54]\n"
              "doLogin\nLogout\nexitgame\nonBackKeyDown\nCreateRole\nLoginRole\nUpdateLevel\n"
              "getAppPackageName\ngetAppExternalRootPath\ngetUID\ngetCurTime\ngetServerKey");
    EXPECT_EQ(logLines(), std::vector<std::string>{"JNI LoginRole"});
    EXPECT_TRUE(engine::MessageBox::shown().empty());

    // Repeated calls keep no local references behind (the frame's capacity is 16).
    for (int i = 0; i < 40; ++i) {
        callEveryJavaMethod();
        getUID();
        getAppPackageName();
    }
    takeStatic("takeCalls");
}

TEST_F(JvmBridgeTest, AJavaExceptionIsClearedAndLogged) {
    JniJavaSide side(kActivity);
    setJavaSide(&side);
    jfieldID f = env->GetStaticFieldID(activity, "throwNext", "Z");
    ASSERT_NE(f, nullptr);
    // Arms the Java class to throw in the next call.
    env->SetStaticBooleanField(activity, f, JNI_TRUE);
    doLogin();
    EXPECT_FALSE(env->ExceptionCheck());
    // Checked here, before the second throw can add to the log.
    EXPECT_EQ(logLines(), std::vector<std::string>{"JNI exception in doLogin"});
    env->SetStaticBooleanField(activity, f, JNI_TRUE);
    // A text method that throws answers with an empty string, just like a missing one.
    EXPECT_EQ(getServerKey(), "");
    EXPECT_FALSE(env->ExceptionCheck());
    Logout();
    // Both throwing calls are in the record, so Java was really entered, and Logout shows that the
    // bridge still works afterwards.
    EXPECT_EQ(takeStatic("takeCalls"), "doLogin\ngetServerKey\nLogout");
}

TEST_F(JvmBridgeTest, MissingMethodsAndClassesCallNothing) {
    // Two ways to fail: a class without the wanted methods, and a class name that cannot be found
    // at all. Callers must see the same result from both.
    for (const char* cls : {"org/kelm/game/BareActivity", "org/kelm/game/NoSuchActivity"}) {
        // The journal and the shown boxes outlast a pass, so both are emptied or the counts below
        // would include the first class's failures.
        scope.journal.lines.clear();
        engine::MessageBox::clear();
        JniJavaSide side(cls);
        setJavaSide(&side);
        doLogin();
        EXPECT_EQ(getUID(), "");
        PurchasePay("x", 1, "o", 2);
        ExchangeRedeemCode(1, "c");
        EXPECT_FALSE(env->ExceptionCheck());  // the failed look-ups left nothing pending
        const auto lines = logLines();
        // One line each from doLogin and getUID; the payment and gift-code calls fail silently.
        ASSERT_EQ(lines.size(), 2u) << cls;
        EXPECT_TRUE(testing::internal::RE::FullMatch(
            lines[0], "^JavaCalls\\.cpp [0-9]+: error to get methodInfo$"))
            << lines[0];
        EXPECT_EQ(getAppPackageName(), "");
        ASSERT_EQ(engine::MessageBox::shown().size(), 1u);
        EXPECT_EQ(engine::MessageBox::shown()[0].text, "Can't fetch package name");
        EXPECT_EQ(engine::MessageBox::shown()[0].title, "jni error");
    }
    // The record belongs to the real activity, so an empty one shows that no call fell back to it.
    EXPECT_EQ(takeStatic("takeCalls"), "");
}

TEST_F(JvmBridgeTest, NativesCalledFromJavaReachTheModules) {
    scope.login.createTime = 1650000000;
    scope.login.serverName = "\xE5\x8C\x97\xF0\x9F\x98\x80";  // U+5317 U+1F600
    scope.login.serverId = 12;
    scope.login.nickName = "Ana";
    scope.login.accountId = 777;

    // Before any funds or crafts arrive the role getters answer 0.
    EXPECT_EQ(takeStatic("runNatives"), "1650000000 [5317 1f600] 12 [41 6e 61] 777 0 0 0 0");
    const std::string p = "log Java_org_kelm_game_KelmActivity_";
    // The order is the one in which the Java method runs the natives. Those that act leave a
    // symbol and an effect, the getters just a symbol. ExchangeRedeemEvent runs twice, once giving
    // 12 and once 0.
    const std::vector<std::string> expected = {
        p + "OpenGameExitUI", "login OpenGameExitUI",
        p + "SDKonCreateSuccess", "login SDKonCreateSuccess",
        p + "ExchangeRedeemEvent", "login ExchangeRedeemCodeResult 12",
        p + "ExchangeRedeemEvent", "login ExchangeRedeemCodeResult 0",
        p + "ApplyPHPLoginInfo", "login ApplyPHPLoginInfo",
        p + "LogoutToLoginUINotUseLogin", "login sendLogoutToLoginUIMessageNotUseLogin",
        p + "LogoutToLoginUI", "login sendLogoutToLoginUIMessage",
        p + "LoginResult", "login sendLoginResultMessage 1",
        p + "LogoutResult", "login sendLogoutResultMessage 0",
        // Texts from Java arrive as their GB2312 bytes; a null text as empty.
        p + "AccountLoginSuccess", "login doParseServerStr [1_\xB7\xFE\xCE\xF1\xC6\xF7_1] []",
        p + "getRoleCTime", p + "getZoneName", p + "getRoleZoneId", p + "getRoleName",
        p + "getRoleAccountID", p + "getRoleLevelMTime", p + "getRoleVip", p + "getRoleBalance",
        p + "getRoleLevel",
    };
    // Must come before the second run below, which appends to the same journal.
    EXPECT_EQ(scope.journal.lines, expected);

    // The same run now ends in real values instead of four zeros, in the order change time, VIP,
    // balance, level: 1700001234, 6, 4500, 31.
    scope.property.funds = {{7, 31}, {1000, 4500}};
    scope.property.crafts = {{29, 6}};
    scope.property.fundTimes = {{7, 1700001234}};
    EXPECT_EQ(takeStatic("runNatives"),
              "1650000000 [5317 1f600] 12 [41 6e 61] 777 1700001234 6 4500 31");
}

TEST_F(JvmBridgeTest, AnExceptionInANativeBecomesAJavaExceptionAndALogLine) {
    // Makes the login fake throw C++ exceptions. These must not unwind through the VM's frames, so
    // each native has to catch them before returning to Java.
    scope.login.throwing = true;
    EXPECT_EQ(takeStatic("runThrowingNatives"),
              "Java_org_kelm_game_KelmActivity_OpenGameExitUI: uncaught exception: the exit screen broke\n"
              "Java_org_kelm_game_KelmActivity_getRoleCTime: uncaught exception: no role yet");
    // The symbol is logged before the module is reached, so it appears even for a call that fails.
    // The failure line after it has the same text that Java received.
    const std::vector<std::string> expected = {
        "Java_org_kelm_game_KelmActivity_OpenGameExitUI",
        "Java_org_kelm_game_KelmActivity_OpenGameExitUI: uncaught exception: the exit screen broke",
        "Java_org_kelm_game_KelmActivity_getRoleCTime",
        "Java_org_kelm_game_KelmActivity_getRoleCTime: uncaught exception: no role yet",
    };
    EXPECT_EQ(logLines(), expected);
}

}  // namespace

#endif  // KELM_JVM_TESTS
