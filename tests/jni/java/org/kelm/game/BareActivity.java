package org.kelm.game;

// A host activity without any of the library's methods.
public class BareActivity {
    public static int unrelated() { return 0; }
}
