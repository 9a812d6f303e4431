#pragma once
// A small tmpfs (64 KiB unless told) mounted on a folder while it lives, for trying saves on a full
// disk. Mounting needs root: when it fails, Mounted() is false and the test should skip (GTEST_SKIP).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <sys/mount.h>

namespace TestSupport {

class TSmallDisk {
 public:
  explicit TSmallDisk(const QString& folder, int sizeKiB = 64) : FFolder(folder) {
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(sizeKiB) + 'k';
    FMounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
  }
  ~TSmallDisk() {
    if (FMounted) ::umount2(QFile::encodeName(FFolder).constData(), MNT_DETACH);
  }
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;

  bool Mounted() const { return FMounted; }
  QString Folder() const { return FFolder; }

  // Fills the disk with a filler file, then frees `freeBytes` of it again (whole 4 KiB pages).
  void FillLeaving(qint64 freeBytes) {
    QFile filler(FFolder + QStringLiteral("/.filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray page(4096, 'x');
    while (filler.write(page) == page.size()) {
    }
    filler.resize(std::max<qint64>(0, filler.size() / 4096 * 4096 - freeBytes));
  }

 private:
  QString FFolder;
  bool FMounted = false;
};

}  // namespace TestSupport
