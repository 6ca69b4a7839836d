#pragma once
// EntryWait: an entry that its grid refused and keeps in its cell (a text too long for its column,
// one holding a control character), to be put right or given up with Escape, stops whatever would
// apply it or take it from its cell: every command of the frame's menus (the frame's one gate,
// w_frame_anc), the close of its window, a save. What stops says so in a message box: which command
// waits, for which row and column, what to do with the entry (shorten it; take out the control
// characters it names, each after the text it follows), and what was not done meanwhile. The entry
// stays in its cell as typed, and has the focus again once the box is gone.
//
// What waits is the command that runs (Runs): a command of the menus by the name its menu shows
// ("Data > Filter"), the window's save (named by the window's own save command, GridSave's
// setCommands: "File > Save"), or the closing of the window. The first one set holds while it lives:
// a save that a command or a close runs waits as that command or close. What was not done is said
// by what waits: the save saved nothing (", not even the changes made before" when the grid holds
// some); the window's refresh read nothing; the window was not closed; any other command did
// nothing. Single GUI thread. Nothing here throws.

#include <QString>

class u_dw;

class EntryWait {
public:
    // What may wait for an entry besides a command of the menus.
    enum class Step { Save, Close };

    // While one lives, what it names is what runs (the first one set holds).
    class Runs {
    public:
        // A command of the menus, by the name its menu shows ("File > Log Out and Exit").
        explicit Runs(const QString& command);
        explicit Runs(Step step);
        ~Runs();
        Runs(const Runs&) = delete;
        Runs& operator=(const Runs&) = delete;

    private:
        bool m_first;
    };

    explicit EntryWait(u_dw& grid)
        : m_grid(grid)
    {
    }

    // The grid's open entry was refused and stays in its cell: says in a message box (with the
    // caption) which command waits for it, and answers true; else false, saying nothing.
    bool tell(const QString& caption) const;

private:
    QString waiting() const;
    QString notDone() const;
    QString putRight() const;

    u_dw& m_grid;
};
