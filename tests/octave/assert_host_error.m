function assert_host_error(outputs, f, identifier, message)
  % ASSERT_HOST_ERROR(OUTPUTS, F, IDENTIFIER, MESSAGE) calls F with OUTPUTS (1 or more)
  % output arguments and checks that it raises an error with exactly IDENTIFIER and MESSAGE.
  try
    results = cell(1, outputs);
    [results{:}] = f();
  catch err
    assert(err.identifier, identifier);
    assert(err.message, message);
    return;
  end
  error('assert_host_error:none', 'expected the error %s, but none was raised', identifier);
end
