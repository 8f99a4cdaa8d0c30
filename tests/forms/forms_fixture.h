#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/messagebundle.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "playback/instruments.h"
#include "playback/motiveplayer.h"
#include "support/recordingport.h"
#include "support/service_doubles.h"

// Runs the action on the next modal dialog of type T once it is the active
// modal window; the action may open further modal dialogs.
template <class T>
void WhenModal(std::function<void(T*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

// A mouse event sent straight to the widget, with the buttons held after it.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint position, Qt::MouseButton button,
                      Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(position), widget->mapToGlobal(QPointF(position)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A left click: press and release in the middle of the widget.
inline void ClickLeft(QWidget* widget)
{
    const QPoint middle = widget->rect().center();
    SendMouse(widget, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
}

// The main window as the instrument forms see it: the recording port, the
// motive player, the message bundle, the current set, and an empty
// "instruments" folder with the program's catalogues and glyph sheet in the
// test program's folder. Message boxes are recorded.
class InstrumentFormsTest : public RecordingPortTest
{
protected:
    struct TShown
    {
        std::string text;
        std::string caption;
        bool operator==(const TShown&) const = default;
    };

    void SetUp() override
    {
        for (const char* file : {"glyphs.bmp", "instruments.xml", "drums.xml"})
            std::filesystem::copy_file(std::filesystem::path(MORVANE_PROGRAM_DIR) / file, GetProgramDir() + file,
                                       std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        RecordingPortTest::SetUp();
        previous = SetMessageBoxHandler([this](const std::string& text, const std::string& caption) {
            shown.push_back({text, caption});
        });
        service.player = &port;
        service.motivePlayer = &motivePlayer;
        service.bundle = &bundle;
        service.instrumentConf = &set;
    }

    void TearDown() override
    {
        motivePlayer.Stop();
        SetMessageBoxHandler(previous);
        std::filesystem::remove_all(folder);
        RecordingPortTest::TearDown();
    }

    // Stores a set file made from the values of the given set.
    void StoreSet(const std::string& name, const TInstrumentConf& values)
    {
        ASSERT_TRUE(values.SaveToFile(name, &bundle));
        shown.clear();
    }

    std::filesystem::path SetPath(const std::string& name) const { return folder / (name + ".xml"); }

    // The bytes the port sends for the set: General MIDI System On, the five
    // programs on channels 0 to 4, then the volumes of channels 0 to 4 and 9;
    // one message a row.
    static std::vector<std::uint8_t> SetBytes(const TInstrumentConf& values)
    {
        const std::vector<std::vector<std::uint8_t>> messages{
            {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
            {0xC0, std::uint8_t(values.melodyProgram)},
            {0xC1, std::uint8_t(values.chordProgram)},
            {0xC2, std::uint8_t(values.bassProgram)},
            {0xC3, std::uint8_t(values.editMelodyProgram)},
            {0xC4, std::uint8_t(values.editChordProgram)},
            {0xB0, 7, std::uint8_t(values.melodyVolume)},
            {0xB1, 7, std::uint8_t(values.chordVolume)},
            {0xB2, 7, std::uint8_t(values.bassVolume)},
            {0xB3, 7, std::uint8_t(values.editMelodyVolume)},
            {0xB4, 7, std::uint8_t(values.editChordVolume)},
            {0xB9, 7, std::uint8_t(values.drumVolume)},
        };
        std::vector<std::uint8_t> bytes;
        for (const std::vector<std::uint8_t>& message : messages)
            bytes.insert(bytes.end(), message.begin(), message.end());
        return bytes;
    }

    const std::filesystem::path folder = std::filesystem::path(GetProgramDir()) / "instruments";
    TInstrumentConf set;
    TMotivePlayer motivePlayer{&port, &set};
    TEngMessageBundle bundle;
    TFakeBaseService service;
    TFakeBaseActionInterface actions;
    std::vector<TShown> shown;

private:
    TMessageBoxHandler previous;
};
