// SPDX-License-Identifier: MIT
#pragma once
// A test that can switch to the English face by the translation the build made
// (VELMORA_ENGLISH_QM), and leaves the Japanese one behind it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

namespace velmora::test {

class EnglishFaceTest : public ::testing::Test {
  protected:
    void English() {
        ASSERT_TRUE(english_.load(QStringLiteral(VELMORA_ENGLISH_QM)));
        QCoreApplication::installTranslator(&english_);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&english_); }

  private:
    QTranslator english_;
};

}  // namespace velmora::test
