// Why a file operation failed, in Korean, for the messages the user reads. Every error of the
// system (an errno) that ends a command or is shown in a box goes through here, so a full disk
// reads "디스크 공간이 부족합니다" wherever it happens.
#pragma once

#include <string>
#include <system_error>

namespace zel {

// The reason for errno err, a short Korean sentence without a final period ("디스크 공간이
// 부족합니다"). An errno without a text of its own gives "시스템 오류 <n> (<system text>)".
std::string SystemErrorText(int err);

// The error category of SystemError: its message() is SystemErrorText, and its codes compare
// equal to the std::errc values (e.code() == std::errc::no_space_on_device holds).
const std::error_category& SystemErrorCategory();

// An error of a file operation: what() is "<what>: <SystemErrorText(err)>", where `what` says
// in Korean what failed on which file ("/bid/BID.MEM 화일을 저장하지 못했습니다").
std::system_error SystemError(int err, const std::string& what);

} // namespace zel
