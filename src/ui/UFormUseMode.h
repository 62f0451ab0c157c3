#pragma once

// How a logon form is used: as a settings page with a test button (fumConfig), as a window of its own
// that closes when connected (fumSingleLogon), embedded in a page of the two-database logon window
// (fumMultiLogon, the only use of this system), or without its connect controls (fumSwitchLogon).
enum class TFormUseMode { fumConfig, fumSingleLogon, fumMultiLogon, fumSwitchLogon };
