#pragma once
// A visitor made of lambdas, one per alternative of a variant.

namespace pelu {

template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace pelu
