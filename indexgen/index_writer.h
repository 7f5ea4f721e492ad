// The writing phase (" Creating Index File"): replaces the INDEX file with
// one made from the finished index array, for a sorted and a relative index
// alike. The byte layout is files/index_file.h's: "X", the header length
// byte 14 + 2n (+ 128 with the substitution flag), the NAME file's stamp,
// today's date, the NAME record count, the key list, then the entries; the
// filler bytes of the 28-byte header record are 0.
//
// The new file is written beside the old one and renamed over it only when
// it is complete, so that a full disk or an I/O error keeps the old index
// byte for byte. The phase does not poll the keyboard.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/index_settings.h"
#include "files/name_file.h"
#include "files/output_guard.h"
#include "indexgen/context.h"
#include "platform/status.h"

namespace indexgen {

struct WriteRequest {
  std::string_view index_name;
  // How the INDEX file the name stands for is found and replaced.
  platform::Match index_match = platform::Match::kAnyCase;
  std::string_view name_file_name;
  base::KeyList key_list;  // empty for a relative index
  bool substitution = false;
  files::NameHeader name_header;  // as read at the start of the creation
  // The NAME file opened at the start (always given), for its header again:
  // the index describes the file its keys came from, whatever has since come
  // under its name.
  const files::NameFile* name_file = nullptr;
  // The files the index is made from and the carrier: the INDEX file is
  // never written over one of them.
  std::span<const files::RunInput> inputs;
};

struct WriteResult {
  platform::Outcome outcome = platform::Outcome::kCompleted;
  // The dialog gave up at the failure that ended the writing (Esc).
  bool given_up = false;
};

// kCompleted: the new INDEX file is in place. kFailed (each told to the
// dialog): it could not be written (the old file is as it was), it would
// have been written over one of the files it is made from or the common
// block (nothing written), or the NAME file could not be read again (the
// INDEX file was still written, with the stamp and count read at the
// start).
// `persons` holds the index array from position 1 (its first N entries are
// written).
WriteResult write_index(const Context& c, const WriteRequest& request,
                        std::span<const std::int16_t> persons);

}  // namespace indexgen
