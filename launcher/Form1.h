#pragma once

#include "FormTimer.h"
#include "FormWindow.h"

#include <chrono>
#include <memory>

namespace Ui
{
class Form1;
}

// The launcher's one window. Its controls and their design-time values come
// from Form1.ui; the event procedures below are all of its behaviour, and
// they keep every piece of state in the controls' own properties.
class Form1 : public platform::FormWindow
{
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // Runs the startup sequence, then shows the window centred. The network
    // part of the sequence is timed from processStart, the start of the
    // launcher's process.
    void loadAndShow(std::chrono::steady_clock::time_point processStart);

private slots:
    // Play and web links.
    void Label3_Click();
    void Label5_Click();
    void Label8_Click();
    // Tab bar.
    void Label1_Click();
    void Label2_Click();
    void Label6_Click();
    // News indicator.
    void Timer1_Timer();

private:
    void Form_Load(std::chrono::steady_clock::time_point networkDeadline);

    std::unique_ptr<Ui::Form1> ui;
    platform::FormTimer Timer1;
};
