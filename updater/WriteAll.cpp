// WriteAll: write again until the block is written or a write takes nothing.
#include "updater/WriteAll.h"

bool WriteAll(QIODevice& device, QByteArrayView bytes) {
  while (!bytes.isEmpty()) {
    const qint64 written = device.write(bytes.data(), bytes.size());
    if (written <= 0) return false;
    bytes = bytes.sliced(written);
  }
  return true;
}
