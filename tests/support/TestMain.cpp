// The main of every test executable: a QApplication on the offscreen platform (set
// VEROQ_TEST_DISPLAY=1 to use the real display when there is one) and a fresh temporary VEROQ_HOME for every test,
// so no test reads or writes the user's files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

namespace {

class FreshHomeListener : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    FHome = std::make_unique<QTemporaryDir>();
    qputenv("VEROQ_HOME", FHome->path().toUtf8());
  }
  void OnTestEnd(const testing::TestInfo&) override {
    qunsetenv("VEROQ_HOME");
    FHome.reset();
  }

 private:
  std::unique_ptr<QTemporaryDir> FHome;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("VEROQ_TEST_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshHomeListener);
  return RUN_ALL_TESTS();
}
