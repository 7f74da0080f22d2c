#pragma once

namespace vx {

// The e-mail address of the automatic and the guest sign-up, which have no
// address of their own: a reserved domain that can never receive mail.
inline constexpr const char* kAutoSignupEmail = "test@example.invalid";

}  // namespace vx
