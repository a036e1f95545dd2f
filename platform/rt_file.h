// Files and directories: eight numbered channels, existence, deletion, the
// current directory with "/" separators and sorted directory listings.
// Path bytes pass through unchanged in both directions.
#pragma once

#include <cstdint>
#include <source_location>

#include "rt_array.h"
#include "rt_str.h"

enum : int32_t {
  RT_FILE_CHANNELS = 8,
  RT_FILE_WRITE = 0,   // delete and create anew, empty, for writing
  RT_FILE_APPEND = 1,  // append, creating the file when missing
  RT_FILE_READ = 2,    // read an existing file
};

// Lowest free channel 0..7, -1 when all are in use.
int32_t rt_file_free_channel();
// Closes the channel first; nonzero on success, 0 on failure. A channel
// outside 0..7 ends the program (code 7).
// Failures that end the program name the caller's line in the end record.
int32_t rt_file_open(int32_t channel, const RtStr& path, int32_t mode,
                     std::source_location where = std::source_location::current());
// The bytes of text, then CR LF, untranslated, straight to the file. A
// channel outside 0..7 ends the program with code 7; a closed channel, or
// a failed write, with code 3.
void rt_file_write_line(int32_t channel, const RtStr& text,
                        std::source_location where = std::source_location::current());
// The next line of a channel open for reading, without its CR LF or LF;
// "" at the end. A channel not open for reading ends the program (code 3).
RtStr rt_file_read_line(int32_t channel,
                        std::source_location where = std::source_location::current());
// 1 once a channel open for reading has nothing more to read.
int32_t rt_file_eof(int32_t channel,
                    std::source_location where = std::source_location::current());
// Closing a closed channel does nothing; outside 0..7 ends the program (7).
void rt_file_close(int32_t channel,
                   std::source_location where = std::source_location::current());
// Flushes and closes every channel (part of every program end).
void rt_file_close_all();

// 1 when deleted.
int32_t rt_file_delete(const RtStr& path);
// 1 for an existing regular file that can be opened for reading; 0 for "",
// directories, special files and unreadable files.
int32_t rt_file_exists(const RtStr& path);

// The absolute current directory, "/" separators, ending in exactly one "/".
RtStr rt_dir_current();
// 1 on success; on failure (and for "") the current directory is unchanged.
// A trailing "/" is accepted.
int32_t rt_dir_change(const RtStr& path);
// Re-creates out with every subdirectory ("." and ".." included, whatever
// the pattern) sorted without case, then the regular files matching the
// pattern ("*" any run, "?" one byte, letters without case; "*.*" is every
// file) sorted without case. Answers directories * 65536 + files, with at
// most 32767 directories (so the answer fits in 32 bits) and 65535 files.
int32_t rt_dir_list(const RtStr& pattern, RtArray<RtStr>& out);
