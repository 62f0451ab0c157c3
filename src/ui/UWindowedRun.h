#pragma once

// The windowed run of the program: the window classes that other layers make by name, and the runner
// that the application object calls when it starts without arguments.
class TWindowedRun {
public:
    // Registers the logon forms ("UMsSqlLogonForm.TMsSqlLogonForm", "USqliteLogonForm.TSqliteLogonForm")
    // and the create-table dialog's command ("UCreateTableCommand.TCreateTableCommand"). Idempotent.
    static void RegisterClasses();
    // Registers the classes and installs `Run` as the application's windowed run. Command-line runs
    // make no window and need no display.
    static void Install();
    // Makes the widgets' application object, shows the main window and runs the message loop until it
    // closes. Errors that no code handled are logged and shown in a box whose text can be copied.
    static void Run();
};
