package org.kelm.game;

import java.util.ArrayList;
import java.util.List;

// Test stand-in of the host activity: records every static call the library
// makes, answers the text methods, and drives the natives from Java.
public class KelmActivity {
    static {
        System.loadLibrary("kelm");
    }

    private static final List<String> calls = new ArrayList<>();
    public static String packageName = "org.kelm.test";
    public static String externalRoot = "/tmp/kelm-root/";
    public static String uid = "uid-\uD83D\uDE00-\u4E2D";
    public static String curTime = null;
    public static String serverKey = "key-1";
    public static boolean throwNext = false;

    // Code points of a text in hex, so the test checks them without our own converters.
    static String describe(String s) {
        if (s == null) {
            return "null";
        }
        StringBuilder b = new StringBuilder("[");
        s.codePoints().forEach(cp -> {
            if (b.length() > 1) {
                b.append(' ');
            }
            b.append(Integer.toHexString(cp));
        });
        return b.append(']').toString();
    }

    private static void record(String call) {
        calls.add(call);
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("thrown by " + call);
        }
    }

    public static String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static void openURLInSystemExplorer(String url) { record("openURLInSystemExplorer " + describe(url)); }
    public static String getAppPackageName() { record("getAppPackageName"); return packageName; }
    public static String getAppExternalRootPath() { record("getAppExternalRootPath"); return externalRoot; }
    public static void ActivatePayActivity(String name, int amount, String order, int goods) {
        record("ActivatePayActivity " + describe(name) + " " + amount + " " + describe(order) + " " + goods);
    }
    public static String getUID() { record("getUID"); return uid; }
    public static String getCurTime() { record("getCurTime"); return curTime; }
    public static String getServerKey() { record("getServerKey"); return serverKey; }
    public static void ExchangeRedeemCode(int server, String code) {
        record("ExchangeRedeemCode " + server + " " + describe(code));
    }
    public static void doLogin() { record("doLogin"); }
    public static void Logout() { record("Logout"); }
    public static void exitgame() { record("exitgame"); }
    public static void onBackKeyDown() { record("onBackKeyDown"); }
    public static void CreateRole() { record("CreateRole"); }
    public static void LoginRole() { record("LoginRole"); }
    public static void UpdateLevel() { record("UpdateLevel"); }

    public static native void OpenGameExitUI();
    public static native void SDKonCreateSuccess();
    public static native void ExchangeRedeemEvent(String result);
    public static native void ApplyPHPLoginInfo();
    public static native void LogoutToLoginUINotUseLogin();
    public static native void LogoutToLoginUI();
    public static native void LoginResult(boolean ok);
    public static native void LogoutResult(boolean ok);
    public static native void AccountLoginSuccess(String serverList, String recent);
    public static native int getRoleCTime();
    public static native String getZoneName();
    public static native int getRoleZoneId();
    public static native String getRoleName();
    public static native int getRoleAccountID();
    public static native int getRoleLevelMTime();
    public static native int getRoleVip();
    public static native int getRoleBalance();
    public static native int getRoleLevel();

    // Calls every native as the real activity would; answers what the getters gave.
    public static String runNatives() {
        OpenGameExitUI();
        SDKonCreateSuccess();
        ExchangeRedeemEvent("12ab");
        ExchangeRedeemEvent("");
        ApplyPHPLoginInfo();
        LogoutToLoginUINotUseLogin();
        LogoutToLoginUI();
        LoginResult(true);
        LogoutResult(false);
        AccountLoginSuccess("1_\u670D\u52A1\u5668_1", null);
        return getRoleCTime() + " " + describe(getZoneName()) + " " + getRoleZoneId() + " "
            + describe(getRoleName()) + " " + getRoleAccountID() + " " + getRoleLevelMTime() + " "
            + getRoleVip() + " " + getRoleBalance() + " " + getRoleLevel();
    }

    // Calls natives whose module throws; answers what each returned or what Java caught.
    public static String runThrowingNatives() {
        String out;
        try {
            OpenGameExitUI();
            out = "returned";
        } catch (RuntimeException e) {
            out = e.getMessage();
        }
        try {
            return out + "\n" + getRoleCTime();
        } catch (RuntimeException e) {
            return out + "\n" + e.getMessage();
        }
    }
}
