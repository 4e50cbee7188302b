#pragma once
// File > Compare with File… and Program > Compare with Radio: the other
// configuration is read without touching the document, the differences are
// shown in a comparison window inside the document area (one at a time, a new
// one takes the place of the last), and a difference chosen there opens the
// window it belongs to.
#include "image/radio_image.h"

#include <QPointer>

#include <functional>
#include <string>

class QMdiSubWindow;

namespace zt {

class CompareWindow;
class EditorArea;
class EditorHost;
class FileDialogs;
class RadioCommands;
struct Difference;
struct RadioDocument;

class CompareCommands {
public:
    /// `startProgramFor`: the main window's offer of the program version a
    /// file belongs to (the save question first).
    CompareCommands(EditorHost& host, EditorArea& area, FileDialogs& dialogs, RadioCommands& radio,
                    std::function<void(const std::string& version)> startProgramFor);

    /// The file dialog, then the comparison window.
    void compareWithFile();
    /// A read that leaves the document as it is, then the comparison window.
    void compareWithRadio();
    /// Opens the window a difference belongs to: the channel window at its
    /// group and channel, the optional features or the local information.
    void openDifference(const Difference& difference);
    /// The comparison window last opened, or null.
    CompareWindow* window() const;

    /// A radio image kept somewhere else (an entry of the history) against
    /// the document: the image taken as a read of a radio holding it.
    void compareImageWithDocument(const image::RadioImage& image, const std::string& name);
    /// The same image against what the radio holds now (a read that leaves
    /// the document as it is); the image stands where the document does.
    void compareImageWithRadio(const image::RadioImage& image);

private:
    void show(const RadioDocument& other, bool withRadio, const std::string& otherName);
    void show(const RadioDocument& mine, const RadioDocument& other, bool withRadio, const std::string& otherName);

    EditorHost& m_host;
    EditorArea& m_area;
    FileDialogs& m_dialogs;
    RadioCommands& m_radio;
    std::function<void(const std::string&)> m_startProgramFor;
    QPointer<QMdiSubWindow> m_frame;
};

} // namespace zt
