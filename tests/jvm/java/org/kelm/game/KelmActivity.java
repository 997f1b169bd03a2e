package org.kelm.game;

import java.util.ArrayList;
import java.util.List;

// The host activity of the road run: loads the shipped library, answers the
// device texts from system properties, and plays the channel SDK's replies
// back into the natives on the next pump, as the activity's UI thread would.
public class KelmActivity {
    static {
        System.loadLibrary("kelm");
    }

    private static final List<Runnable> pending = new ArrayList<>();

    public static void openURLInSystemExplorer(String url) {}
    public static String getAppPackageName() { return System.getProperty("kelm.packageName", "org.kelm.jvmroad"); }
    public static String getAppExternalRootPath() { return System.getProperty("kelm.storage"); }
    public static void ActivatePayActivity(String name, int amount, String order, int goods) {}
    public static String getUID() { return "jvm-road"; }
    public static String getCurTime() { return Long.toString(System.currentTimeMillis() / 1000); }
    public static String getServerKey() { return ""; }
    public static void ExchangeRedeemCode(int server, String code) { pending.add(() -> ExchangeRedeemEvent("0")); }
    public static void doLogin() {
        final String list = System.getProperty("kelm.serverList", "");
        pending.add(() -> AccountLoginSuccess(list, null));
    }
    public static void Logout() { pending.add(() -> LogoutResult(true)); }
    public static void exitgame() {}
    public static void onBackKeyDown() {}
    public static void CreateRole() {}
    public static void LoginRole() {}
    public static void UpdateLevel() {}

    // Runs the replies queued before this call; answers how many ran.
    public static int pump() {
        List<Runnable> due = new ArrayList<>(pending);
        pending.clear();
        for (Runnable r : due) {
            r.run();
        }
        return due.size();
    }

    // What the activity reads of the role once it is in the game.
    public static String role() {
        return "level " + getRoleLevel() + ", VIP " + getRoleVip() + ", zone " + getRoleZoneId();
    }

    public static native void ExchangeRedeemEvent(String result);
    public static native void LogoutResult(boolean ok);
    public static native void AccountLoginSuccess(String serverList, String recent);
    public static native int getRoleZoneId();
    public static native int getRoleVip();
    public static native int getRoleLevel();
}
