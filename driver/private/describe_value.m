function s = describe_value(x)
  % DESCRIBE_VALUE What an argument is, for an error message: "the double -1", "the char
  % 'abc'", "a 4-by-4 sparse double", "a 2-by-2-by-3 uint8", "a 1-by-1 cell".
  dims = sprintf('%d-by-', size(x));
  dims = dims(1:end - 4);
  kind = class(x);
  if (isnumeric(x) || islogical(x)) && ~isreal(x)
    kind = ['complex ' kind];
  end
  if issparse(x)
    kind = ['sparse ' kind];
  end
  if (isnumeric(x) || islogical(x)) && isscalar(x) && isreal(x)
    s = sprintf('the %s %s', kind, sprintf('%.6g', double(x)));
  elseif ischar(x) && size(x, 1) == 1 && ismatrix(x) && numel(x) <= 40
    s = sprintf('the char ''%s''', x);
  else
    s = sprintf('a %s %s', dims, kind);
  end
end
