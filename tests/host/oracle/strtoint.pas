{ How the integer answers in tests/host/IniCases.h were got: the Object Pascal
  run time's StrToIntDef on each text. Not part of the build.
    fpc -Mdelphi strtoint.pas && ./strtoint }
{$mode delphi}
program strtoint;
uses SysUtils;
const
  Texts: array[0..29] of string = ('1049', '0x0409', '0X0409', '$0409', '$ff', '-5', '+5', '12abc', '', '0x', '$',
    '"1049"', '007', 'x10', '-0x10', '-$10', '2147483647', '2147483648', '-2147483648', '$FFFFFFFF', '0xFFFFFFFF', '$100000000',
    ' 1', '1 ', ' -1', '- 1', '  $1F', #9'7', ' 0x10', '+ 1');
var i: Integer;
begin
  for i := Low(Texts) to High(Texts) do
    WriteLn('[', Texts[i], '] -> ', StrToIntDef(Texts[i], -7777));
end.
