#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fakeparts.h"
#include "forms/midideviceform.h"
#include "headless/eventwait.h"
#include "platform/messagebox.h"
#include "platform/midi/recording.h"
#include "platform/programdir.h"
#include "shell/config.h"
#include "shell/mainwindow.h"
#include "support/deliveredinput.h"
#include "support/glyphsheet.h"

// A main window test: MIDI goes to a recorder with two devices, message
// boxes are collected as "caption|text", and the settings file and the
// instrument sets of the tests' program folder start empty.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::remove_all(TConfig::GetFilePath());
        std::filesystem::remove_all(GetProgramDir() + "instruments");
        InstallGlyphSheet();
        SetMidiSystemForTests(&recorder);
        previousHandler = SetMessageBoxHandler(
            [this](const std::string& text, const std::string& caption) { messages.push_back(caption + "|" + text); });
    }
    void TearDown() override
    {
        SetMessageBoxHandler(previousHandler);
        SetMidiSystemForTests(nullptr);
        std::filesystem::remove_all(TConfig::GetFilePath());
        std::filesystem::remove_all(GetProgramDir() + "instruments");
    }

    static void WriteConfig(int device, const std::string& set)
    {
        std::ofstream(TConfig::GetFilePath(), std::ios::binary)
            << "<CONFIG><MIDI_DEVICE VALUE=\"" << device << "\"/><INSTRUMENT_SCHEME_NAME NAME=\"" << set
            << "\"/><CURSOR_DELAY VALUE=\"3\"/><ADVANCED_MODE VALUE=\"FALSE\"/></CONFIG>";
    }
    static std::string ReadConfig()
    {
        std::ifstream in(TConfig::GetFilePath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void DeliverPostedMessages()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Runs the event loop until the configured device has opened or its
    // failure has been dealt with.
    static void WaitForMidiDevice(const TMainWindow& window)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (window.IsOpeningMidiDevice() && std::chrono::steady_clock::now() < deadline)
            WaitForEvents(10);
        ASSERT_FALSE(window.IsOpeningMidiDevice());
    }

    // Answers the next MIDI device chooser as a user would: picks the device
    // and presses OK, or presses Cancel for -1. Notes the device it showed
    // selected when it opened, and its note.
    void AnswerDeviceChooser(int choice)
    {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, choice] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* form = dynamic_cast<TMidiForm*>(widget);
                if (form == nullptr || !form->isVisible())
                    continue;
                preselected.push_back(form->deviceList->currentIndex());
                notesShown.push_back(form->deviceNote->isHidden() ? "" : form->deviceNote->text().toStdString());
                poll->deleteLater();
                poll->stop();
                if (!QTest::qWaitForWindowExposed(form)) {
                    ADD_FAILURE() << "the device chooser did not show";
                    form->reject();
                } else if (choice < 0) {
                    delivered::Click(form->cancelButton);
                } else {
                    form->deviceList->setFocus();
                    delivered::Key(form->deviceList, Qt::Key_Home);
                    for (int i = 0; i < choice; ++i)
                        delivered::Key(form->deviceList, Qt::Key_Down);
                    delivered::Click(form->okButton);
                }
                return;
            }
        });
        poll->start(5);
    }

    TRecordingMidiSystem recorder{{"Synth", "Port"}};
    TFakeParts parts;
    std::vector<std::string> messages;
    std::vector<int> preselected;
    // The note under the device list, empty when it was hidden.
    std::vector<std::string> notesShown;
    TMessageBoxHandler previousHandler;
};
