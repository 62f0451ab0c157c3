#pragma once

// Per-user flags kept in the product's settings key.
class TAppSettings {
public:
    // Whether the start dialog is shown: the negation of the stored "NotShowLaunch".
    static bool ShowLaunch();
    // Reads "NotShowLaunch" ("-1" true, "0" false, read leniently; missing or unreadable is false).
    static void Load();
    // Stores the start dialog's choice.
    static void SetShowLaunch(bool show);
};
